// The helicopter through the engine: real scene, real frame order, physics and triggers. Take-off
// and hover, a blade strike that ends the run or does not, light bodies thrown, a missing pivot.
#include <iostream>

#include "driving_session.h"
#include "platform/audio/audio.h"
#include "platform/packages/vehicles/vehicle_control_unit.h"
#include "platform/physics/collider_components.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/particles.h"
#include "support/log_capture.h"  // ravo_test_log
#include "vehicles/heli_controller.h"
#include "vehicles/heli_propeller.h"

namespace ravo::test {
namespace {

class HeliEngine : public DrivingSession {
 protected:
  HeliController& heli() { return get<HeliController>("/Heli"); }
  RigidBody& body() { return get<RigidBody>("/Heli"); }
  HeliPropeller& rotor() { return get<HeliPropeller>("/Heli/MainRotor"); }
  // Every body's placement and velocity are finite numbers.
  void expectAllFinite() {
    for (RigidBody* b : world().findAll<RigidBody>()) {
      EXPECT_TRUE(b->object().position().isFinite()) << world().pathOf(&b->object());
      EXPECT_TRUE(b->object().rotation().isFinite()) << world().pathOf(&b->object());
      EXPECT_TRUE(b->velocity().isFinite()) << world().pathOf(&b->object());
    }
  }
  // Climbs to about `height` m and lets go of the climb button.
  void climbTo(float height) {
    input().holdAxis("Vertical", 1);
    for (int i = 0; i < 60 * 30 && find("/Heli").position().y < height; ++i) frames(1);
    input().holdAxis("Vertical", 0);
  }
};

TEST_F(HeliEngine, SpoolsUpTakesOffAndHoversWithASlowSink) {
  start("HeliPad");
  seconds(1);
  EXPECT_LT(find("/Heli").position().y, 1.1f);  // engine off: it stands
  climbTo(20);
  ASSERT_GT(find("/Heli").position().y, 19.0f);
  EXPECT_TRUE(heli().takeOff());
  seconds(12);  // the climb's speed dies away
  const float from = find("/Heli").position().y;
  seconds(10);
  const float sink = (from - find("/Heli").position().y) / 10;
  EXPECT_GT(sink, 0.0f) << "hover holds a little under the weight";
  EXPECT_LT(sink, 0.5f);
  EXPECT_NEAR(heli().GetEngineForceValue(), 0.9f, 0.03f);
  const auto& sound = get<AudioSource>("/Heli/EngineSound");  // follows the engine
  EXPECT_NEAR(sound.volume, heli().GetEngineForceValue(), 0.02f);
  EXPECT_NEAR(sound.pitch, heli().GetEngineForceValue() + 0.1f, 0.02f);
  std::cout << "hover sink " << sink << " m/s at " << find("/Heli").position().y << " m, engine "
            << heli().GetEngineForceValue() << "\n";
  expectAllFinite();
}

TEST_F(HeliEngine, TiltedForwardItFliesForwardWithinItsAngleAndLevelsWhenReleased) {
  start("HeliPad");
  climbTo(40);
  seconds(2);
  heli().TombolMaju();
  input().holdAxis("Vertical", 1);  // the push tilts with the helicopter: climb to keep height
  seconds(6);
  const Vec3 euler = find("/Heli").eulerAngles();
  EXPECT_GT(euler.x, 15.0f);  // nose down ...
  EXPECT_LT(euler.x, 32.0f);  // ... about MaxAngle (25), held there by the push-back
  EXPECT_GT(body().velocity().z, 8.0f);
  EXPECT_GT(find("/Heli").position().y, 30.0f);
  EXPECT_LE(body().velocity().length(), 25.0f + 0.5f);
  heli().TombolOff();
  input().holdAxis("Vertical", 0);
  seconds(4);
  const float pitch = find("/Heli").eulerAngles().x;
  EXPECT_LT(std::min(pitch, 360 - pitch), 2.0f);
  expectAllFinite();
}

TEST_F(HeliEngine, TurnsOnHorizontalAndTheRotorsSpinWithTheEngine) {
  start("HeliPad");
  const Quat bladesAtRest = find("/Heli/MainRotor/Blades").localRotation();
  climbTo(15);
  input().holdAxis("Horizontal", 1);
  seconds(2);
  EXPECT_GT(body().angularVelocity().y, 0.5f);  // to the right, seen from above
  input().holdAxis("Horizontal", 0);
  seconds(3);
  EXPECT_LT(std::abs(body().angularVelocity().y), 0.05f);
  EXPECT_GT(angleBetween(bladesAtRest.rotate({1, 0, 0}), find("/Heli/MainRotor/Blades").localRotation().rotate({1, 0, 0})), 1.0f);
  EXPECT_NE(find("/Heli/TailRotor/Blades").localRotation(), Quat::identity());
  // The pivot keeps the heading and never pitches or rolls.
  const Vec3 pivot = find("/Heli/HeliPivot").eulerAngles();
  EXPECT_NEAR(std::min(pivot.x, 360 - pivot.x), 0, 0.01f);
  EXPECT_NEAR(std::min(pivot.z, 360 - pivot.z), 0, 0.01f);
  EXPECT_NEAR(deltaAngle(pivot.y, find("/Heli").eulerAngles().y), 0, 1.0f);
}

TEST_F(HeliEngine, BoardingSwitchesItsControllerAsOneUnitAndTheEngineKeepsItsForce) {
  start("HeliPad");
  climbTo(10);
  const float engine = heli().CurEngineForce;
  auto& unit = get<VehicleControlUnit>("/Heli");
  unit.setControlled(false);
  EXPECT_FALSE(heli().enabled());
  body().isKinematic = true;  // as the boarding controller freezes a helicopter left behind
  seconds(1);
  EXPECT_EQ(heli().CurEngineForce, engine);
  unit.setControlled(true);
  EXPECT_TRUE(unit.controlled());
}

TEST_F(HeliEngine, TheTiltKeysPressAndReleaseTheTiltButtons) {
  start("HeliPad");
  input().keyDown("I");
  input().keyDown("L");
  frames(1);
  EXPECT_EQ(heli().input(), (std::array<float, 4>{1, 0, 1, 0}));  // right and forward
  input().keyUp("L");
  frames(1);
  EXPECT_EQ(heli().input(), (std::array<float, 4>{0, 0, 1, 0}));
  input().keyUp("I");
  frames(1);
  EXPECT_EQ(heli().input(), (std::array<float, 4>{0, 0, 0, 0}));
  heli().TombolKiri();  // an on-screen button between key presses stays held
  frames(5);
  EXPECT_EQ(heli().input()[1], 1.0f);
}

TEST_F(HeliEngine, ItKeepsUnderItsCeiling) {
  start("HeliPad");
  input().holdAxis("Vertical", 1);
  seconds(40);
  EXPECT_LT(find("/Heli").position().y, 120 + 15.0f);
  EXPECT_GT(find("/Heli").position().y, 100.0f);
  expectAllFinite();
}

class HeliStrike : public HeliEngine {
 protected:
  void SetUp() override {
    start("HeliWall");
    heli().CurEngineForce = 0.9f * heli().MaxEngineForce;  // in flight at the wall's side
    seconds(1);
  }
  // The wall in the rotor's reach for `s` seconds, then gone.
  void strikeFor(double s) {
    find("/Wall").setActive(true);
    seconds(s);
    find("/Wall").setActive(false);
  }
  bool failed() { return find("/HeliPanel/Failed").activeSelf(); }
};

TEST_F(HeliStrike, FourSecondsOfStrikeEndTheRunIntoTheMenu) {
  find("/Wall").setActive(true);
  float spin = 0;
  bool sparks = false;
  for (int i = 0; i < 60 * 4; ++i) {
    frames(1);
    spin = std::max(spin, std::abs(body().angularVelocity().y));
    sparks = sparks || get<ParticleSystem>("/Heli/Sparks").isPlaying();
  }
  EXPECT_TRUE(rotor().hit());
  EXPECT_GT(spin, 0.3f) << "the strike spins the helicopter";
  EXPECT_TRUE(sparks);
  EXPECT_TRUE(failed());
  seconds(3);
  EXPECT_EQ(world().sceneName(), "HeliWall");
  seconds(1.5);
  EXPECT_EQ(world().sceneName(), "GameMenu");
}

TEST_F(HeliStrike, TheStrikeHoldsBackTheClimbingEngine) {
  input().holdAxis("Vertical", 1);
  find("/Wall").setActive(true);
  seconds(0.25);
  // Climbing spools at 0.8 of full a second (full in 1/8 s); the strike takes 0.6 of it back.
  EXPECT_LT(heli().GetEngineForceValue(), 0.98f);
  EXPECT_GT(heli().GetEngineForceValue(), 0.93f);
  find("/Wall").setActive(false);
  seconds(0.25);
  EXPECT_GT(heli().GetEngineForceValue(), 0.99f);
}

TEST_F(HeliStrike, TwoSecondsOfStrikeDoNot) {
  strikeFor(2);
  EXPECT_FALSE(rotor().hit());
  EXPECT_FALSE(get<ParticleSystem>("/Heli/Sparks").isPlaying());
  seconds(6);
  EXPECT_FALSE(failed());
  EXPECT_EQ(world().sceneName(), "HeliWall");
  expectAllFinite();
}

TEST_F(HeliStrike, ALightBodyIsThrownAwayAndSpinsTheHelicopterByItsMass) {
  find("/Crate").setActive(true);
  float hitForce = 0;
  for (int i = 0; i < 6; ++i) {
    frames(1);
    hitForce = std::max(hitForce, rotor().hitForce());
  }
  EXPECT_NEAR(hitForce, 4.0f, 0.2f);  // the crate's mass, not the wall's 10
  const Vec3 v = get<RigidBody>("/Crate").velocity();
  EXPECT_GT(v.y, 0.1f);
  EXPECT_GT(v.length(), 0.2f);
}

TEST_F(HeliStrike, AStaticWallSpinsItWithForceTen) {
  find("/Wall").setActive(true);
  frames(3);
  EXPECT_NEAR(rotor().hitForce(), 10.0f, 0.2f);
}

TEST_F(HeliStrike, AnotherTriggerVolumeTouchingTheBladesDoesNothing) {
  get<Collider>("/Wall").isTrigger = true;
  strikeFor(4);
  EXPECT_FALSE(rotor().hit());
  EXPECT_EQ(rotor().hitForce(), 0.0f);
  EXPECT_FALSE(failed());
}

TEST_F(HeliEngine, WithoutItsPivotItSaysSoAndDoesNothing) {
  start("HeliPad");
  LogCapture log;
  Object* bare = world().createObject("Bare");
  bare->setActive(false);
  bare->setPosition({10, 5, 0});
  bare->addComponent<RigidBody>()->useGravity = false;
  auto* h = bare->addComponent<HeliController>();
  h->MaxEngineForce = 22000;
  h->CurEngineForce = 20000;
  bare->setActive(true);
  input().holdAxis("Vertical", 1);
  seconds(2);
  EXPECT_EQ(log.linesMentioning({"HeliController on /Bare", "no child \"HeliPivot\""}).size(), 1u);
  EXPECT_EQ(h->CurEngineForce, 20000.0f);
  EXPECT_TRUE(approximately(bare->position(), {10, 5, 0}, 1e-3f));
}

}  // namespace
}  // namespace ravo::test
