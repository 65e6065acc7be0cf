// A world with an AnimationSystem and helpers that write clip and controller files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"
#include "platform/anim/register_anim_types.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "support/temp_content.h"
#include "support/test_components.h"

namespace ravo::test {

using Json = nlohmann::json;

// A clip moving `path`'s position from `from` to `to` over `length` seconds.
inline Json moveClip(const std::string& path, Vec3 from, Vec3 to, float length, bool loop,
                     const char* interpolation = "linear") {
  // Brace nesting decides the JSON shape: a list made up of string-led pairs becomes an object,
  // other lists become arrays. So curves is an array of one object and keys an array of two.
  return {{"length", length}, {"loop", loop},
          {"curves", {{{"path", path}, {"property", "position"}, {"interpolation", interpolation},
                       {"keys", {{{"time", 0}, {"value", {from.x, from.y, from.z}}},
                                 {{"time", length}, {"value", {to.x, to.y, to.z}}}}}}}}};
}

// Gives each test its own world and content folder. A test writes clips and a controller that
// names them, makes a character with animated, then steps the world with frames.
class AnimWorld : public ::testing::Test {
 protected:
  AnimWorld() {
    registerTestTypes();
    registerAnimTypes();
    world.addModule(&animation);
    std::filesystem::create_directories(content.root() / "clips");
    std::filesystem::create_directories(content.root() / "controllers");
    // Only errors are kept, so a test can expect the list to be empty whatever else is logged.
    sink = addLogSink([this](LogLevel level, std::string_view text) {
      if (level == LogLevel::Error) errors.emplace_back(text);
    });
  }
  // The sink captures this, so it must not outlive the fixture.
  ~AnimWorld() override { removeLogSink(sink); }

  void clip(const std::string& name, const Json& doc) { content.write("clips/" + name + ".json", doc.dump()); }
  void controller(const std::string& name, const Json& doc) { content.write("controllers/" + name + ".json", doc.dump()); }
  // A one-layer controller with these states ({name, clip}) and transitions.
  static Json oneLayer(const Json& states, const Json& transitions, const Json& parameters = Json::array(),
                       const Json& anyState = Json::array()) {
    // The defaults are Json::array() because an empty pair of braces would give null rather than
    // an empty list.
    return {{"parameters", parameters},
            {"layers", Json::array({{{"name", "Base"}, {"states", states}, {"transitions", transitions}, {"anyState", anyState}}})}};
  }
  // The controller is named as it was passed to controller(), without folder or extension. No
  // frame runs here, so a test can still adjust the animator before stepping.
  Animator* animated(const std::string& controllerName, bool rootMotion = false) {
    Object* o = world.createObject("Character");
    auto* a = o->addComponent<Animator>();
    a->controller.name = controllerName;
    a->applyRootMotion = rootMotion;
    return a;
  }
  void frames(int n, float dt) {
    for (int i = 0; i < n; ++i) world.runFrame(dt);
  }

  // Declaration order matters: world is built from content, and animation from world.
  TempContent content;
  World world{content.project(), Content(content.root())};
  AnimationSystem animation{world};
  std::vector<std::string> errors;
  int sink = 0;
};

}  // namespace ravo::test
