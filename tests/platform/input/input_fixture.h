// A world with an Input service and a frame step that feeds it the way the host does.
#pragma once

#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/register_input_types.h"
#include "support/temp_content.h"
#include "support/test_components.h"

namespace ravo::test {

class InputWorld : public ::testing::Test {
 protected:
  InputWorld() {
    registerTestTypes();
    registerInputTypes();
    world.provide<Input>(&input);
  }
  // One host frame: latch input, then run the world's frame.
  void frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) {
      input.beginFrame(dt);
      world.runFrame(dt);
    }
  }

  Input input;  // declared first: outlives the world's components
  TempContent content;
  World world{content.project(), Content(content.root())};
};

}  // namespace ravo::test
