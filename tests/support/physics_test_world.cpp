/*
 * Assembles the world for body and vehicle tests: types are registered first, then physics and
 * input are handed to the world before any frame runs.
 */
#include "support/physics_test_world.h"

#include "platform/packages/register_package_types.h"
#include "platform/physics/collider_components.h"
#include "support/test_components.h"

namespace ravo::test {

PhysicsTestWorld::PhysicsTestWorld() {
  registerTestTypes();
  registerPackageTypes();
  world.addModule(&physics);
  world.provide<PhysicsModule>(&physics);
  world.provide<Input>(&input);
}

PhysicsTestWorld::~PhysicsTestWorld() { world.unloadScene(); }

Object& PhysicsTestWorld::flatGround(float halfSize) {
  Object* ground = world.createObject("Ground");
  auto* mesh = ground->addComponent<MeshCollider>();
  const float h = halfSize;
  mesh->points = {{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}};
  // Wound so that each triangle's edge cross product points up, towards +y.
  mesh->triangles = {0, 2, 1, 0, 3, 2};
  return *ground;
}

void PhysicsTestWorld::seconds(double s, double dt) {
  // The 0.5 rounds to the nearest frame: 0.3 / 0.1 falls just under 3 and would otherwise truncate
  // to 2.
  for (int i = 0; i < static_cast<int>(s / dt + 0.5); ++i) {
    input.beginFrame(static_cast<float>(dt));
    world.runFrame(dt);
  }
}

}  // namespace ravo::test
