// The small vehicle components in a whole session: the path-package car driver, the train's
// sliders, the reverse toggle, the tearing hinge and the torque wheel.
#include "driving_session.h"
#include "platform/packages/vehicles/vehicle_controller.h"
#include "platform/physics/joint_components.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/ui_controls.h"
#include "vehicles/break_joint.h"
#include "vehicles/car_input.h"

namespace ravo::test {
namespace {

class PartsTest : public DrivingSession {
 protected:
  void SetUp() override {
    start("Parts");
    frames(1);
  }
};

TEST_F(PartsTest, PathCarDriverPassesTheAxesToTheCar) {
  struct Case {
    float horizontal, vertical;
    float steer, throttle, brake;
  };
  const Case cases[] = {{0.5f, 1, 0.5f, 1, 0}, {-1, -1, -1, 0, 1}, {0, -0.3f, 0, 0, 0.3f}, {0, 0, 0, 0, 0}};
  const auto& car = get<VehicleController>("/PathCar");
  for (const Case& c : cases) {
    input().holdAxis("Horizontal", c.horizontal);
    input().holdAxis("Vertical", c.vertical);
    frames(2, 0.02);
    EXPECT_FLOAT_EQ(car.controls.steer, c.steer);
    EXPECT_FLOAT_EQ(car.controls.throttle, c.throttle);
    EXPECT_FLOAT_EQ(car.controls.brake, c.brake);
    EXPECT_FLOAT_EQ(car.controls.handbrake, 0.0f);
  }
}

TEST_F(PartsTest, TrainTakesThrottleAndBrakeFromItsSliders) {
  get<Slider>("/TrainPanel/Main").setValue(0.7f);
  get<Slider>("/TrainPanel/Brake").setValue(0.2f);
  input().holdAxis("Jump", 1);
  auto& train = get<VehicleController>("/Train");
  train.controls.steer = 0.3f;
  frames(2, 0.02);
  EXPECT_FLOAT_EQ(train.controls.throttle, 0.7f);
  EXPECT_FLOAT_EQ(train.controls.brake, 0.2f);
  EXPECT_FLOAT_EQ(train.controls.handbrake, 1.0f);
  EXPECT_FLOAT_EQ(train.controls.steer, 0.3f);  // left alone
}

TEST_F(PartsTest, ReverseToggleSwapsTheShownObjectSets) {
  auto& gear = get<CarInput>("/TrainPanel/Gear");
  for (bool reverse : {true, false, true}) {
    gear.ToggleReverse();
    EXPECT_EQ(gear.ReverseGear, reverse);
    EXPECT_EQ(find("/Maju").activeSelf(), !reverse);
    EXPECT_EQ(find("/Mundur").activeSelf(), reverse);
  }
}

TEST_F(PartsTest, HingeTearsOffPastFortyDegreesEitherWay) {
  struct Case {
    const char* path;
    bool kept;
  };
  for (const Case& c : {Case{"/Hinge41", false}, Case{"/HingeMinus41", false}, Case{"/Hinge40", true}}) {
    EXPECT_EQ(find(c.path).getComponent<HingeJoint>() != nullptr, c.kept) << c.path;
    EXPECT_EQ(find(c.path).getComponent<Break_Joint>() != nullptr, c.kept) << c.path;
  }
}

TEST_F(PartsTest, TorqueWheelSpinsUpAboutItsAxleAndIsLimited) {
  auto& body = get<RigidBody>("/Wheel");
  input().holdAxis("Vertical", 1);
  seconds(1);
  const Vec3 early = body.angularVelocity();
  EXPECT_GT(early.x, 0.1f);
  EXPECT_NEAR(early.y, 0.0f, 1e-3f);
  seconds(10);
  // Unlimited, 800 N*m would have it past 6000 rad/s; the limit of 50 rad/s is enforced before
  // each step, so one step's gain may show on top of it.
  EXPECT_LT(body.angularVelocity().length(), 70.0f);
  EXPECT_GT(body.angularVelocity().x, early.x);
  EXPECT_EQ(find("/Wheel").layer(), 8);
}

}  // namespace
}  // namespace ravo::test
