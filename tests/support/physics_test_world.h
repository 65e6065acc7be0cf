// A World with physics and the input layer and no host, for tests of bodies and vehicles: the
// engine's and the packages' types registered, the physics module stepping inside the frame
// order, frames fed the way the headless host feeds them.
#pragma once

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/physics_module.h"
#include "support/temp_content.h"

namespace ravo::test {

class PhysicsTestWorld {
 public:
  PhysicsTestWorld();
  ~PhysicsTestWorld();  // unloads the scene before the physics module goes
  PhysicsTestWorld(const PhysicsTestWorld&) = delete;
  PhysicsTestWorld& operator=(const PhysicsTestWorld&) = delete;

  // A static square of ground mesh, its top at y = 0, `halfSize` metres either way of the origin.
  Object& flatGround(float halfSize = 500);
  // Frames of `dt` seconds (at 0.02 each frame is one physics step) for `s` seconds of game time.
  void seconds(double s, double dt = 1.0 / 60);

  TempContent content;  // scene and template files for world.loadScene
  World world{content.project(), Content(content.root())};
  PhysicsModule physics{world};
  Input input;
};

}  // namespace ravo::test
