#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/packages/vehicles/motorbike_controller.h"
#include "platform/packages/register_package_types.h"
#include "platform/physics/collider_components.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/rigid_body.h"
#include "support/temp_content.h"
#include "support/test_components.h"

namespace ravo {
namespace {

class Riding : public ::testing::Test {
 protected:
  void SetUp() override {
    test::registerTestTypes();
    registerPackageTypes();
    world.addModule(&physics);
    world.provide<PhysicsModule>(&physics);
    world.provide<Input>(&input);
    Object* ground = world.createObject("Ground");
    auto* mesh = ground->addComponent<MeshCollider>();
    mesh->points = {{-500, 0, -500}, {500, 0, -500}, {500, 0, 500}, {-500, 0, 500}};
    mesh->triangles = {0, 2, 1, 0, 3, 2};
    Object* o = world.createObject("Bike");
    o->setPosition({0, 0.9f, 0});
    o->addComponent<RigidBody>();
    auto* frame = o->addComponent<BoxCollider>();
    frame->size = {0.4f, 0.8f, 1.8f};
    bike = o->addComponent<MotorbikeController>();
  }
  void TearDown() override { world.unloadScene(); }
  void seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) {
      input.beginFrame(1.0f / 60);
      world.runFrame(1.0 / 60);
    }
  }
  test::TempContent content;
  World world{content.project(), Content(content.root())};
  PhysicsModule physics{world};
  Input input;
  MotorbikeController* bike = nullptr;
};

TEST_F(Riding, StandsUprightAtRest) {
  seconds(5);
  EXPECT_LT(std::fabs(bike->lean()), 3.0f);
  EXPECT_GT(bike->object().position().y, 0.4f);
}

TEST_F(Riding, LeansIntoATurnAndComesUpAgain) {
  seconds(1);
  input.holdAxis("Vertical", 1);
  seconds(4);
  EXPECT_GT(bike->forwardSpeed(), 8.0f);
  input.holdAxis("Horizontal", 1);
  const Vec3 before = bike->object().forward();
  seconds(1.5);
  EXPECT_GT(bike->lean(), 10.0f);  // into the right-hand turn
  EXPECT_GT(signedAngle(before, bike->object().forward(), Vec3::up()), 20.0f);
  input.releaseAxis("Horizontal");
  seconds(2);
  EXPECT_LT(std::fabs(bike->lean()), 5.0f);
}

TEST_F(Riding, SwitchedOffItStopsAndStands) {
  seconds(1);
  input.holdAxis("Vertical", 1);
  seconds(3);
  bike->setEnabled(false);
  seconds(6);
  EXPECT_NEAR(bike->forwardSpeed(), 0.0f, 0.1f);
  EXPECT_LT(std::fabs(bike->lean()), 3.0f);
}

}  // namespace
}  // namespace ravo
