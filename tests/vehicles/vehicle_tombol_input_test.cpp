// The road-vehicle input adapter in a whole session: steer source by stored mode, the automatic
// change between forward and reverse, and driving on flat ground.
#include <vector>

#include "driving_session.h"
#include "platform/input/input_controls.h"
#include "platform/packages/vehicles/vehicle_controller.h"
#include "platform/physics/rigid_body.h"
#include "vehicles/setir.h"
#include "vehicles/vehicle_stop.h"

namespace ravo::test {
namespace {

// Every stored "Setir" value worth telling apart: never chosen, the three menu values, the
// accepted "Kanan" and an unknown text; and whether each steers with the on-screen wheel.
struct StoredMode {
  const char* value;
  bool wheel;
};
const StoredMode kModes[] = {{"", true},      {"Kiri", true}, {"Kanan", true},
                             {"Tombol", false}, {"Tilt", false}, {"Joystick", false}};

class AdapterTest : public DrivingSession {
 protected:
  VehicleController& car() { return get<VehicleController>("/Car"); }
  RigidBody& body() { return get<RigidBody>("/Car"); }
  void storeMode(const char* mode) { session->prefs->writeString("Setir", mode); }
  void step() { frames(1, 0.02); }  // one physics step
};

TEST_F(AdapterTest, SteerComesFromTheWheelInWheelModesAndFromTheAxisOtherwise) {
  start("Float");
  frames(1);
  Setir& wheel = get<Setir>("/Ui/Setir");
  setField(wheel, "Interactable", false);  // held and not interactable: the wheel stays put
  setField(wheel, "isHold", true);
  setField(wheel, "wheelAngle", 250);
  input().holdAxis("Horizontal", -0.75f);
  input().holdAxis("Jump", 1);
  for (const StoredMode& mode : kModes) {
    storeMode(mode.value);  // read anew every step
    step();
    EXPECT_FLOAT_EQ(car().controls.steer, mode.wheel ? 0.5f : -0.75f) << "mode \"" << mode.value << "\"";
    EXPECT_FLOAT_EQ(car().controls.handbrake, 1.0f);
  }
}

TEST_F(AdapterTest, WheelModeWithoutAWheelInTheSceneSteersWithTheAxis) {
  start("Flat", "Kiri");
  find("/Ui").setActive(false);  // before the adapter's first frame looks for the tag
  frames(1);
  input().holdAxis("Horizontal", 0.4f);
  step();
  EXPECT_FLOAT_EQ(car().controls.steer, 0.4f);
}

TEST_F(AdapterTest, ThrottleAndBrakeFollowTheDirectionOfTravelInEveryMode) {
  struct Case {
    float vertical, speed;   // axis, m/s along the car's forward axis
    float throttle, brake;
  };
  const Case cases[] = {
      // rolling forward: pushes pass straight through, down brakes
      {1, 2, 1, 0}, {-0.6f, 2, 0, 0.6f}, {-0.6f, 0.15f, 0, 0.6f}, {0.05f, 2, 0.05f, 0},
      // standing (within 0.1 m/s): down reverses, up drives, pushes up to 0.1 do nothing
      {-1, 0, -1, 0}, {0.7f, 0, 0.7f, 0}, {-0.6f, 0.05f, -0.6f, 0}, {0.6f, -0.05f, 0.6f, 0},
      {0.1f, 0, 0, 0}, {-0.1f, 0, 0, 0}, {0.05f, 0, 0, 0}, {0, 0, 0, 0},
      // rolling back: up brakes first, down keeps reversing
      {0.8f, -2, 0, 0.8f}, {0.8f, -0.15f, 0, 0.8f}, {-0.6f, -2, -0.6f, 0}, {0.05f, -2, 0, 0},
  };
  start("Float");
  frames(1);
  for (const StoredMode& mode : kModes) {
    storeMode(mode.value);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "mode \"" << mode.value << "\", vertical " << c.vertical << ", speed " << c.speed);
      input().holdAxis("Vertical", c.vertical);
      body().setVelocity(find("/Car").forward() * c.speed);
      step();
      ASSERT_NEAR(car().forwardSpeed(), c.speed, 0.02f);  // the floating car keeps its speed
      EXPECT_FLOAT_EQ(car().controls.throttle, c.throttle);
      EXPECT_FLOAT_EQ(car().controls.brake, c.brake);
    }
  }
}

TEST_F(AdapterTest, HoldingDownFromStandstillDrivesBackwards) {
  start("Flat", "Tombol");
  seconds(1);  // settle on the suspension
  input().holdAxis("Vertical", -1);
  seconds(3);
  EXPECT_FLOAT_EQ(car().controls.throttle, -1.0f);
  EXPECT_LT(car().forwardSpeed(), -1.0f);
  EXPECT_LT(find("/Car").position().z, -1.0f);
}

TEST_F(AdapterTest, ForwardWhileRollingBackBrakesFirstThenDrivesForward) {
  start("Flat", "Tombol");
  seconds(1);
  input().holdAxis("Vertical", -1);
  seconds(4);
  ASSERT_LT(car().forwardSpeed(), -3.0f);
  input().holdAxis("Vertical", 1);
  int brakingSteps = 0;
  float last = car().forwardSpeed();
  while (car().forwardSpeed() < -0.1f && brakingSteps < 1000) {
    step();
    if (car().forwardSpeed() >= -0.1f) break;  // the next step changes over
    EXPECT_FLOAT_EQ(car().controls.throttle, 0.0f);
    EXPECT_FLOAT_EQ(car().controls.brake, 1.0f);
    EXPECT_GE(car().forwardSpeed(), last - 0.01f);  // slowing, not speeding up backwards
    last = car().forwardSpeed();
    ++brakingSteps;
  }
  EXPECT_GT(brakingSteps, 5);
  seconds(4);
  EXPECT_FLOAT_EQ(car().controls.throttle, 1.0f);
  EXPECT_FLOAT_EQ(car().controls.brake, 0.0f);
  EXPECT_GT(car().forwardSpeed(), 2.0f);
}

TEST_F(AdapterTest, TiltModeAtStartSwitchesTheTiltFeedOn) {
  for (const StoredMode& mode : kModes) {
    start("Flat", mode.value);
    frames(1);
    EXPECT_EQ(get<TiltInput>("/Car").enabled(), std::string(mode.value) == "Tilt") << "mode \"" << mode.value << "\"";
    TearDown();
  }
}

TEST_F(AdapterTest, SpeedReadoutShowsKilometresPerHourWithoutSign) {
  start("Float");
  frames(1);
  for (float speed : {1.0f, -1.0f}) {
    body().setVelocity(find("/Car").forward() * speed);
    frames(1);
    EXPECT_EQ(get<VehicleStop>("/Car").telemetryText(), "  3.6\u00a0km/h\n\n") << "at " << speed << " m/s";
  }
  const auto& drawn = session->ui->gui().lastFrame();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].text, "  3.6\u00a0km/h\n\n");
  EXPECT_EQ(drawn[0].rect, (ScreenRect{1080, 50, 75, 75}));
  EXPECT_FLOAT_EQ(drawn[0].style.fontSize, 32.0f);
}

// A vehicle without a vehicle controller (aeroplane, boat, helicopter, motorbike) reads out its
// body's speed along its forward axis: sideways drift does not count.
TEST_F(AdapterTest, SpeedReadoutOfAVehicleWithoutAControllerIsItsBodysForwardSpeed) {
  start("Float");
  Object& plane = *world().createObject("Plane");
  auto* planeBody = plane.addComponent<RigidBody>();
  planeBody->useGravity = false;
  auto* readout = plane.addComponent<VehicleStop>();
  frames(1);
  struct Case {
    Vec3 velocity;
    const char* text;
  };
  for (const Case& c : {Case{plane.forward() * 50, "180.0\u00a0km/h\n\n"}, Case{plane.forward() * -2, "  7.2\u00a0km/h\n\n"},
                        Case{plane.right() * 20, "  0.0\u00a0km/h\n\n"}}) {
    planeBody->setVelocity(c.velocity);
    frames(1);
    EXPECT_EQ(readout->telemetryText(), c.text);
  }
}

}  // namespace
}  // namespace ravo::test
