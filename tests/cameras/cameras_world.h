// A small world for the stand-alone camera components: Input and UI services, a 1280x720
// screen, objects made in code, frames run the way a host runs them.
#pragma once

#include <gtest/gtest.h>

#include "cameras/register_cameras_types.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "support/temp_content.h"

namespace ravo::test {

class CamerasWorld : public ::testing::Test {
 protected:
  CamerasWorld() {
    registerUiTypes();
    registerRenderTypes();
    registerCamerasTypes();
    world.provide<Input>(&input);
  }
  ~CamerasWorld() override { world.unloadScene(); }

  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      input.beginFrame(dt);
      world.runFrame(dt);
    }
  }
  Object& make(const std::string& name, Object* parent = nullptr) {
    Object* o = world.createObject(name);
    if (parent) o->setParent(parent, false);
    return *o;
  }

  float dt = 1.0f / 60;
  Input input;
  TempContent content;
  World world{content.project(), Content(content.root())};
  UiSystem ui{world, &input};
};

}  // namespace ravo::test
