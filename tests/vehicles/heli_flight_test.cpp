// The helicopter's flight model, one physics step at a time, against the flight formulas: the
// engine spooling, the lift of climb, hover and descent, the tilt limit and its push-back, the
// levelling on release, yaw, the speed cap and the ceiling. Each case runs one step (0.02 s) of
// HeliController::fly on a snapshot of the body; the helicopter is the test one (full engine
// 30000, mass 1500 kg, MaxAngle 25, TiltSpeed 1.5, StabilizationForce 3, RotationSpeed 4,
// MaxSpeed 25, MaxHeight 120, Acceleration 400).
#include "driving_session.h"
#include "vehicles/heli_controller.h"

namespace ravo::test {
namespace {

constexpr float kDt = 0.02f;
constexpr float kFmax = 30000;

class HeliFlight : public DrivingSession {
 protected:
  void SetUp() override { start("HeliPad"); }
  HeliController& heli() { return get<HeliController>("/Heli"); }
  // A still helicopter at 10 m with the given engine force and attitude, after a level step at
  // the same place (so the model's last position is there and nothing sank).
  HeliBody atRest(float engine, const Vec3& euler = {}) {
    HeliBody level{{0, 10, 0}, Quat::identity(), {}, {}, 1500};
    heli().CurEngineForce = engine;
    heli().fly(level, 0.5f, 0.5f, kDt);
    heli().CurEngineForce = engine;
    return {{0, 10, 0}, Quat::fromEuler(euler), {}, {}, 1500};
  }
};

struct EngineCase {
  const char* what;
  float engine;       // at the start of the step
  float vertical;
  bool enableControls;
  float engineAfter;  // expected
  float liftAfter;    // expected world force y, N
};

TEST_F(HeliFlight, EngineAndLiftFollowTheVerticalAxis) {
  const float idle = 0.6f * kDt;  // lost every step whatever the controls
  const EngineCase cases[] = {
      {"climb from standstill spools up, no lift on the ground", 0, 1, true, 0.8f * kFmax * kDt - idle, 0},
      {"climb in flight lifts with 0.8 of the engine", 0.5f * kFmax, 1, true, 0.5f * kFmax + 0.8f * kFmax * kDt - idle,
       0.8f * (0.5f * kFmax + 0.8f * kFmax * kDt - idle)},
      {"hover below 90 % spools towards it and holds 9.75 per kg", 0.5f * kFmax, 0, true,
       0.5f * kFmax + 0.9f * kFmax * kDt - idle, 1500 * 9.75f},
      {"hover above 90 % winds down towards it", 0.95f * kFmax, 0, true, 0.95f * kFmax - 0.9f * kFmax * kDt - idle,
       1500 * 9.75f},
      {"descend winds down and pushes down with 0.2 of the engine", 0.5f * kFmax, -1, true,
       0.5f * kFmax - 0.15f * kFmax * kDt - idle, -0.2f * (0.5f * kFmax - 0.15f * kFmax * kDt - idle)},
      {"0.5 is neither climb nor descent: hover force, engine not held", 0.5f * kFmax, 0.5f, true, 0.5f * kFmax - idle,
       1500 * 9.75f},
      {"exactly 30 % does not fly this step", 0.3f * kFmax, 0, true, 0.3f * kFmax - idle, 0},
      {"just above 30 % flies", 0.3f * kFmax + 1, 0, true, 0.3f * kFmax + 1 + 0.9f * kFmax * kDt - idle, 1500 * 9.75f},
      {"controls off: the engine runs down at 0.3 per second, no force", 0.5f * kFmax, 1, false,
       0.5f * kFmax - 0.3f * kFmax * kDt - idle, 0},
      {"the engine never passes full", kFmax - 1, 1, true, kFmax, 0.8f * (kFmax - 1 + 0.8f * kFmax * kDt - idle)},
      {"nor falls below nothing", 0, -1, true, 0, 0},
  };
  for (const EngineCase& c : cases) {
    SCOPED_TRACE(c.what);
    heli().EnableControls = c.enableControls;
    HeliBody body = atRest(c.engine);
    const HeliForces f = heli().fly(body, c.vertical, 0.5f, kDt);
    EXPECT_NEAR(heli().CurEngineForce, c.engineAfter, 0.01f);
    EXPECT_NEAR(f.world.y, c.liftAfter, 0.05f);
    EXPECT_EQ(heli().takeOff(), c.engine > 0.3f * kFmax);
  }
}

TEST_F(HeliFlight, ClimbMakesUpForTheHeightLostSinceTheLastStep) {
  HeliBody body = atRest(0.9f * kFmax);
  body.position.y -= 0.1f;  // sank 10 cm since the last step
  const HeliForces f = heli().fly(body, 1, 0, kDt);
  EXPECT_NEAR(f.world.y, 0.8f * heli().CurEngineForce + 5000 * 0.1f, 0.5f);
}

struct TiltCase {
  const char* what;
  Vec3 euler;                    // pitch x, roll z, degrees
  void (HeliController::*button)();
  Vec3 spinAfter;                // expected angular velocity, rad/s, world
};

TEST_F(HeliFlight, TiltStaysWithinItsLimitAndLevelsOnRelease) {
  // From rest, with one button held (or none): the blocks of the held direction tilt at
  // TiltSpeed within the limit; past it the push-back grows with the raw 0..360 angle.
  const float tilt = 1.5f * kDt, keep = 1 - kDt;
  const TiltCase cases[] = {
      {"right within the limit banks right (about -forward)", {0, 0, 0}, &HeliController::TombolKanan,
       {0, 0, -tilt * keep * keep * keep}},
      {"right past the limit adds no bank; push-back to the left", {0, 0, 330}, &HeliController::TombolKanan,
       {0, 0, 1.5f * (330 * 3 * 0.01f) * kDt}},
      {"released at 10 deg left bank levels right", {0, 0, 10}, &HeliController::TombolOff, {0, 0, -1 * kDt}},
      {"released at 10 deg right bank levels left", {0, 0, 350}, &HeliController::TombolOff, {0, 0, 1 * kDt}},
      {"nose 60 deg down: push-back, then levelling", {60, 0, 0}, &HeliController::TombolOff,
       {-0.054f + (-6 + 0.054f) * kDt, 0, 0}},
      {"nose 60 deg up pushes back far harder (raw angle 300)", {300, 0, 0}, &HeliController::TombolOff,
       {0.27f + (6 - 0.27f) * kDt, 0, 0}},
      {"forward within the limit pitches nose down (about +right)", {0, 0, 0}, &HeliController::TombolMaju,
       {tilt * keep, 0, 0}},
  };
  for (const TiltCase& c : cases) {
    SCOPED_TRACE(c.what);
    heli().TombolOff();
    (heli().*c.button)();
    HeliBody body = atRest(0.9f * kFmax, c.euler);
    heli().fly(body, 0, 0, kDt);
    EXPECT_NEAR(body.angularVelocity.x, c.spinAfter.x, 1e-4f);
    EXPECT_NEAR(body.angularVelocity.y, c.spinAfter.y, 1e-4f);
    EXPECT_NEAR(body.angularVelocity.z, c.spinAfter.z, 1e-4f);
  }
}

TEST_F(HeliFlight, TiltPushesInItsDirection) {
  HeliBody nose = atRest(0.9f * kFmax, {20, 0, 0});
  EXPECT_NEAR(heli().fly(nose, 0, 0, kDt).local.z, 400 * 20.0f, 1);  // nose down: forward
  HeliBody left = atRest(0.9f * kFmax, {0, 0, 20});
  EXPECT_NEAR(heli().fly(left, 0, 0, kDt).local.x, -400 * 20.0f, 1);  // banked left: left
  HeliBody right = atRest(0.9f * kFmax, {0, 0, 340});
  EXPECT_NEAR(heli().fly(right, 0, 0, kDt).local.x, 400 * 20.0f, 1);
}

TEST_F(HeliFlight, YawTurnsAtRotationSpeedAndStopsWhenReleased) {
  HeliBody turning = atRest(0.9f * kFmax);
  heli().fly(turning, 0, 1, kDt);
  // Towards 4 rad/s by dt, then each of the four idle tilt blocks pulls all of it by dt.
  EXPECT_NEAR(turning.angularVelocity.y, 4 * kDt * std::pow(1 - kDt, 4.0f), 1e-5f);
  HeliBody stopping = atRest(0.9f * kFmax);
  stopping.angularVelocity = {0, 1, 0};
  heli().fly(stopping, 0, 0, kDt);
  EXPECT_NEAR(stopping.angularVelocity.y, (1 - 3 * kDt) * std::pow(1 - kDt, 4.0f), 1e-5f);
}

TEST_F(HeliFlight, TopSpeedIsCappedThenAirDragSlowsIt) {
  HeliBody body = atRest(0.9f * kFmax);
  body.velocity = {40, 0, 0};
  heli().fly(body, 0, 0, kDt);
  EXPECT_NEAR(body.velocity.x, 25 * (1 - 0.2f * kDt), 1e-4f);
}

TEST_F(HeliFlight, AboveTheCeilingItIsPulledDownEvenWithTheEngineOff) {
  heli().EnableControls = false;
  HeliBody body = atRest(0);
  body.position.y = 130;  // 10 m above the ceiling
  heli().fly(body, 0, 0, kDt);
  EXPECT_FALSE(heli().takeOff());
  EXPECT_NEAR(body.velocity.y, -10 * kDt, 1e-5f);
}

TEST_F(HeliFlight, OnItsSideThePushWeakensAndThenRegrows) {
  HeliBody body = atRest(0.9f * kFmax, {0, 0, 90});
  heli().fly(body, 0, 0, kDt);
  EXPECT_NEAR(heli().curAcceleration(), 400 - 10 * kDt + 2 * kDt, 1e-3f);
}

}  // namespace
}  // namespace ravo::test
