// A world for the props' tests: physics, animation and the props' types, the game's tags, and
// helpers that write animation clips and controllers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/anim/anim.h"
#include "platform/audio/audio.h"
#include "platform/core/world.h"
#include "platform/packages/register_package_types.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/register_physics_types.h"
#include "platform/render/render.h"
#include "props/register_props_types.h"
#include "support/temp_content.h"
#include "support/test_components.h"

namespace ravo::test {

// Gives each props test a fresh World over a temporary content folder, with physics and animation
// already attached. The fixture's members do the set-up in declaration order: the types are
// registered, the content folder is made, the world is built from it and the two modules are bound
// to that world; the constructor body then adds the modules. Tests build objects or call
// sweeping(), then move time on with frames().
inline ProjectSettings propsProject(const TempContent& content) {
  ProjectSettings p = content.project();
  p.tags.push_back("Flesh");
  p.tags.push_back("MainCamera");
  return p;
}

// Returns true just so that a member initialiser can call it. It runs again for every test in the
// process.
inline bool registerPropsWorldTypes() {
  registerTestTypes();
  registerPhysicsTypes();
  registerAnimTypes();
  registerAudioTypes();
  registerRenderTypes();
  registerPackageTypes();
  registerPropsTypes();
  return true;
}

class PropsWorld : public ::testing::Test {
 protected:
  PropsWorld() {
    std::filesystem::create_directories(content.root() / "clips");
    std::filesystem::create_directories(content.root() / "controllers");
    world.addModule(&physics);
    world.addModule(&animation);
    world.provide<PhysicsModule>(&physics);
  }
  // Unloads the scene while both modules still exist: members are destroyed in reverse order, so
  // animation and physics go before world.
  ~PropsWorld() override { world.unloadScene(); }

  void frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) world.runFrame(dt);
  }
  // A new object whose animator has these states (the first is the entry), each a looping
  // sweep about y from 0 to 90 degrees over `seconds`.
  Animator* sweeping(const std::string& name, const std::vector<std::string>& states, float seconds) {
    // The angle grows linearly: with `seconds` = 1 it is 22.5 degrees after 0.25 s.
    const Json keys = {{{"time", 0}, {"value", {0, 0, 0}}}, {{"time", seconds}, {"value", {0, 90, 0}}}};
    const Json clip = {{"length", seconds}, {"loop", true},
                       {"curves", {{{"path", ""}, {"property", "rotation"}, {"interpolation", "linear"}, {"keys", keys}}}}};
    content.write("clips/" + name + ".json", clip.dump());
    Json list = Json::array();
    // The clip, the controller and the object share `name`, so a second call with that name writes
    // to the same two paths.
    for (const std::string& s : states) list.push_back({{"name", s}, {"clip", name}});
    const Json controller = {{"parameters", Json::array()},
                             {"layers", Json::array({{{"name", "Base"}, {"states", list}, {"transitions", Json::array()}}})}};
    content.write("controllers/" + name + ".json", controller.dump());
    auto* animator = world.createObject(name)->addComponent<Animator>();
    animator->controller.name = name;
    return animator;
  }

  // Must stay the first member, so that the types are registered before `world` is constructed.
  bool registered = registerPropsWorldTypes();
  TempContent content;
  World world{propsProject(content), Content(content.root())};
  PhysicsModule physics{world};
  AnimationSystem animation{world};
};

}  // namespace ravo::test
