/*
 * Rides a motorbike built from a body, a box and its controller over flat ground, steering it
 * through held input axes that MotorbikeInput passes on. The checks read lean, forward speed and
 * heading after set stretches of simulated time.
 */
#include <gtest/gtest.h>

#include "platform/packages/vehicles/motorbike_controller.h"
#include "platform/packages/vehicles/motorbike_input.h"
#include "platform/physics/collider_components.h"
#include "platform/physics/rigid_body.h"
#include "support/physics_test_world.h"

namespace ravo {
namespace {

class Riding : public ::testing::Test {
 protected:
  void SetUp() override {
    t.flatGround();
    Object* o = t.world.createObject("Bike");
    o->setPosition({0, 0.9f, 0});
    o->addComponent<RigidBody>();
    auto* frame = o->addComponent<BoxCollider>();
    frame->size = {0.4f, 0.8f, 1.8f};
    bike = o->addComponent<MotorbikeController>();
    o->addComponent<MotorbikeInput>();
  }
  void seconds(double s) { t.seconds(s); }
  test::PhysicsTestWorld t;
  // Refers into t, so it has to be declared after it.
  Input& input = t.input;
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
  // Taken once the bike is already rolling straight, so the angle measured below comes from the
  // turn alone.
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
  // The Vertical axis is still held at 1 all this time, so the bike has to come to rest in spite
  // of the input.
  seconds(6);
  EXPECT_NEAR(bike->forwardSpeed(), 0.0f, 0.1f);
  EXPECT_LT(std::fabs(bike->lean()), 3.0f);
}

}  // namespace
}  // namespace ravo
