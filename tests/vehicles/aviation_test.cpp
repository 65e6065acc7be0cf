// The aeroplane: the flight model's thresholds as a table on the model alone, then take-off,
// climb and turn through the engine on a runway, its own pull against the world's gravity, and
// missing references.
#include <iostream>
#include <string>
#include <vector>

#include "driving_session.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/ui_controls.h"
#include "support/log_capture.h"  // ravo_test_log
#include "vehicles/aviation_control.h"
#include "vehicles/plane_boarding.h"

namespace ravo::test {
namespace {

// The model on its own, at a mass of 200 kg (its default until a body gives one).
TEST(AviationModel, SteeringPitchAndLiftActOnlyFromTheirSpeeds) {
  struct Case { float speed; AviationInput in; Vec3 torque; float lift; };
  const Case cases[] = {
      {9.9f, {0, 1, false, false}, {0, 0, 0}, 0},
      {10, {0, 1, false, false}, {0, 600, -600}, 0},         // right: yaw right, bank right
      {39.9f, {0, 0, true, false}, {0, 0, 0}, 0},
      {40, {0, 0, true, false}, {-600, 0, 0}, 0},            // nose up
      {40, {0, 0, false, true}, {600, 0, 0}, 0},             // nose down
      {40, {0, -1, true, true}, {0, -600, 600}, 0},          // both keys cancel
      {119.9f, {0, 0, false, false}, {0, 0, 0}, 0},
      {120, {0, 0, false, false}, {0, 0, 0}, 800},           // 2 x 200 kg x drag 2
  };
  for (const Case& c : cases) {
    AviationControl plane;
    const AviationPush push = plane.fly(c.speed, c.in, 0.02f);
    EXPECT_TRUE(approximately(push.torque, c.torque, 1e-3f)) << c.speed;
    EXPECT_EQ(plane.lift(200), c.lift) << c.speed;
  }
}

TEST(AviationModel, ThrustAccumulatesIsCappedAboveMaxSpeedAndNeverStaysNegative) {
  AviationControl plane;
  plane.fly(0, {1, 0, false, false}, 0.5f);
  EXPECT_FLOAT_EQ(plane.thrust, 1 * 20 * 0.5f * 200 * 2);
  const AviationPush push = plane.fly(0, {0, 0, false, false}, 0.5f);  // throttle 0 keeps it
  EXPECT_FLOAT_EQ(push.force.z, 4000);
  EXPECT_FLOAT_EQ(plane.thrust, 4000);
  plane.fly(0, {-1, 0, false, false}, 1);  // a negative throttle takes it below 0 ...
  EXPECT_LT(plane.thrust, 0);
  plane.lift(200);
  EXPECT_EQ(plane.thrust, 0);  // ... and the frame floors it
  plane.thrust = 1e7f;
  plane.fly(501, {}, 0.02f);
  plane.lift(300);
  EXPECT_FLOAT_EQ(plane.thrust, 300 * 500 * 2);
}

TEST(AviationModel, TheEngineNoteFollowsTheAirspeed) {
  AviationControl plane;
  EXPECT_FLOAT_EQ(plane.enginePitch(), 0.5f);
  plane.fly(120, {}, 0.02f);
  EXPECT_FLOAT_EQ(plane.enginePitch(), 1.25f);
  plane.fly(-240, {}, 0.02f);
  EXPECT_FLOAT_EQ(plane.enginePitch(), 2.5f);
}

class Aviation : public DrivingSession {
 protected:
  AviationControl& plane() { return get<AviationControl>("/Plane"); }
  Object& body() { return find("/Plane"); }
  void throttle(float v) { get<Slider>("/PlanePanel/Throttle").setValue(v); }
  // Runs with the throttle held until the forward speed reaches `speed` (at most 40 s).
  void runUpTo(float speed) {
    throttle(1);
    for (int i = 0; i < 60 * 40 && plane().trueSpeed < speed; ++i) frames(1);
    throttle(0);
  }
};

TEST_F(Aviation, BelowLiftOffItKeepsToTheRunwayAndAboveItClimbsWithTheNoseUp) {
  start("Airfield");
  const float onWheels = body().position().y;
  runUpTo(100);
  ASSERT_GE(plane().trueSpeed, 100);
  EXPECT_LT(plane().trueSpeed, plane().liftOffSpeed());
  EXPECT_LT(body().position().y, onWheels + 0.1f) << "no lift below the lift-off speed";
  runUpTo(130);
  input().keyDown("T");
  seconds(1.5);
  input().keyUp("T");
  seconds(3);
  EXPECT_GT(body().position().y, 30.0f) << "it climbs with the nose raised";
  EXPECT_GT(body().eulerAngles().x, 180.0f) << "nose up";
  const auto* sound = plane().engineSource();
  ASSERT_TRUE(sound);
  EXPECT_TRUE(sound->isPlaying());
  EXPECT_NEAR(sound->pitch, plane().enginePitch(), 1e-4f);
  EXPECT_GT(sound->pitch, 1.25f);
}

// A phone has no T and G: the panel's held nose buttons feed the same pitch inputs.
TEST_F(Aviation, TheNoseButtonsPitchItAsTheKeysDoAndLetGoWhenItIsSwitchedOff) {
  start("Airfield");
  runUpTo(130);
  const auto pitchOver = [&](double s) {  // degrees the nose rises over s seconds
    const float before = body().eulerAngles().x;
    seconds(s);
    return -deltaAngle(before, body().eulerAngles().x);
  };
  plane().TombolNaik();
  EXPECT_GT(pitchOver(1.5), 3.0f) << "nose up";
  plane().TombolNaikOff();
  seconds(1);  // the turn dies away under the angular drag
  EXPECT_GT(body().position().y, 15.0f) << "it climbs with the nose raised";
  EXPECT_NEAR(pitchOver(1), 0, 0.3f) << "released, the nose stays";
  plane().TombolTurun();
  EXPECT_LT(pitchOver(1), -2.0f) << "nose down";
  plane().TombolTurunOff();
  seconds(1);
  // Held as the pilot gets out: not held when the aeroplane is flown again.
  plane().TombolNaik();
  plane().setEnabled(false);
  plane().setEnabled(true);
  EXPECT_NEAR(pitchOver(1), 0, 0.3f);
}

TEST_F(Aviation, HorizontalYawsAndBanksItRight) {
  start("Airfield");
  runUpTo(30);
  input().holdAxis("Horizontal", 1);
  seconds(1);
  input().holdAxis("Horizontal", 0);
  const Vec3 euler = body().eulerAngles();
  EXPECT_GT(deltaAngle(0, euler.y), 1.0f) << "yawed right";
}

TEST_F(Aviation, ItFallsByItsOwnPullAndLeavesTheWorldsGravityAlone) {
  start("Airfield");
  PhysicsWorld& physics = world().service<PhysicsModule>()->physics();
  const Vec3 before = physics.gravity();
  // The crate is given the plane's drag: at their end speeds the plane falls 10 / 9.81 faster.
  get<RigidBody>("/Crate").drag = get<RigidBody>("/Plane").drag = 1 - std::exp(-2.0f);
  find("/Plane").setPosition({0, 300, 0});
  find("/Crate").setPosition({20, 300, 0});
  seconds(5);
  EXPECT_EQ(physics.gravity(), before);
  const float plane = get<RigidBody>("/Plane").velocity().y, crate = get<RigidBody>("/Crate").velocity().y;
  ASSERT_LT(crate, -1.0f);
  EXPECT_NEAR(plane / crate, AviationControl::kGravity / -before.y, 1e-3f);
}

// Each scene reference it needs, missing: a log line naming the object and what is missing, and
// nothing else: no thrust spent, no force, no sound, the body's drag left as it was.
TEST_F(Aviation, WithAReferenceMissingItSaysWhatAndDoesNothing) {
  start("Airfield");
  struct Case { const char* name; bool body; bool slider; std::vector<const char*> said; };
  const Case cases[] = {{"NoSlider", true, false, {"no mainSlider"}},
                        {"NoBody", false, true, {"no RigidBody"}},
                        {"Neither", false, false, {"no RigidBody", "no mainSlider"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    Object* bare = world().createObject(c.name);
    bare->setActive(false);
    bare->setPosition({50, 5, 0});
    if (c.body) bare->addComponent<RigidBody>()->useGravity = false;
    auto* plane = bare->addComponent<AviationControl>();
    plane->thrust = 5000;
    if (c.slider) plane->mainSlider = &get<Slider>("/PlanePanel/Throttle");
    get<Slider>("/PlanePanel/Throttle").setValue(1);
    bare->setActive(true);
    seconds(1);
    get<Slider>("/PlanePanel/Throttle").setValue(0);
    const std::string path = std::string("AviationControl on /") + c.name;
    for (const char* what : c.said) EXPECT_EQ(log.linesMentioning({path, what}).size(), 1u) << what;
    EXPECT_EQ(log.linesMentioning({path}).size(), c.said.size());
    EXPECT_TRUE(approximately(bare->position(), {50, 5, 0}, 1e-3f));
    EXPECT_EQ(plane->thrust, 5000.0f);
    EXPECT_FALSE(bare->getComponent<AudioSource>()) << "no engine sound set up";
    if (c.body) {
      EXPECT_EQ(bare->getComponent<RigidBody>()->drag, 0.0f);
    }
  }
}

// Boarding the parked aeroplane on foot, flying it and getting out once it is at rest.
class AirfieldGate : public Aviation {
 protected:
  void SetUp() override { start("AirfieldGate"); }
  PlaneBoarding& gate() { return get<PlaneBoarding>("/Plane"); }
  Object& pilot() { return find("/Pilot"); }
  bool shown(const char* path) { return find(path).activeSelf(); }
};

TEST_F(AirfieldGate, TheBoardButtonShowsOnlyWithinReachOfTheParkedPlane) {
  frames(2);
  EXPECT_FALSE(shown("/PlanePanel/Board"));
  gate().Naik();  // out of reach: nothing happens
  frames(1);
  EXPECT_FALSE(gate().flying());
  EXPECT_FALSE(get<AviationControl>("/Plane").enabled());
  pilot().setPosition({6, 1, 0});
  frames(2);
  EXPECT_TRUE(shown("/PlanePanel/Board"));
}

TEST_F(AirfieldGate, BoardedItFliesAndTheCharacterGetsDownOnlyOnceItIsAtRest) {
  pilot().setPosition({6, 1, 0});
  frames(2);
  gate().Naik();
  frames(1);
  EXPECT_TRUE(gate().flying());
  EXPECT_FALSE(pilot().activeSelf());
  EXPECT_TRUE(find("/Plane").compareTag("Player"));
  EXPECT_TRUE(shown("/PlanePanel/Controls"));
  EXPECT_FALSE(shown("/PlanePanel/OnFoot"));
  EXPECT_FALSE(shown("/PlanePanel/Board"));
  runUpTo(30);
  gate().Turun();  // rolling: refused
  frames(1);
  EXPECT_TRUE(gate().flying());
  throttle(-1);
  for (int i = 0; i < 60 * 60 && get<RigidBody>("/Plane").velocity().length() >= PlaneBoarding::kAtRest; ++i) frames(1);
  throttle(0);
  gate().Turun();
  frames(1);
  EXPECT_FALSE(gate().flying());
  EXPECT_TRUE(pilot().activeSelf());
  EXPECT_TRUE(pilot().compareTag("Player"));
  EXPECT_FALSE(find("/Plane").compareTag("Player"));
  EXPECT_TRUE(shown("/PlanePanel/OnFoot"));
  EXPECT_FALSE(get<AviationControl>("/Plane").enabled());
  EXPECT_TRUE(approximately(pilot().position(), find("/Plane/Steps").position(), 0.5f));
}

}  // namespace
}  // namespace ravo::test
