// The game's aeroplane, as its template builds it, flown off a long flat strip and brought down
// again: throttle pulled back and the nose lowered, it comes down onto the ground and stops on its
// wheels, level, neither through the ground nor bouncing off it, and the pilot can get down.
#include <algorithm>
#include <cmath>

#include "boarding_session.h"
#include "platform/physics/collider_components.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/ui_controls.h"
#include "vehicles/aviation_control.h"
#include "vehicles/plane_boarding.h"

namespace ravo::test {
namespace {

class AeroplaneLanding : public BoardingSession {
 protected:
  void SetUp() override {
    airfield();
    Object* pilot = world().createObject("Pilot");
    pilot->setTag("Player");
    pilot->setPosition({-6, 1.05f, 0});
    pilot->addComponent<RigidBody>()->freezeRotation = {true, true, true};
    pilot->addComponent<CapsuleCollider>()->height = 1.8f;
    Object* panel = world().createObject("Panel");
    throttle = world().createObject("Throttle", panel)->addComponent<Slider>();
    throttle->minValue = -1;
    plane = world().instantiate(TemplateRef{"Aeroplane"}, {0, 2.01f, 0}, Quat::identity());
    ASSERT_TRUE(plane);
    flight = plane->getComponent<AviationControl>();
    flight->mainSlider = throttle;
    gate = plane->getComponent<PlaneBoarding>();
    gate->character = pilot;
    for (Ref<Object> PlaneBoarding::*part : {&PlaneBoarding::boardButton, &PlaneBoarding::panel, &PlaneBoarding::footPanel})
      gate->*part = world().createObject("Part", panel);
    seconds(0.5);
    gate->Naik();
    seconds(1);
    onWheels = plane->position().y - kRunwayTop;
  }
  // The airfield as the world has it: a runway (a thin box, 30 m by 600 m, its top at 0.1 m) on
  // flat ground made as the terrain is, a triangle mesh of 10 m cells, here 400 m wide and 3 km on.
  void airfield() {
    Object* runway = world().createObject("Runway");
    runway->setPosition({0, 0.05f, 270});
    runway->addComponent<BoxCollider>()->size = {30, 0.1f, 600};
    auto* ground = world().createObject("Ground")->addComponent<MeshCollider>();
    constexpr int kAcross = 40, kAlong = 320;
    for (int i = 0; i <= kAlong; ++i)
      for (int j = 0; j <= kAcross; ++j)
        ground->points.push_back({-200.0f + 10.0f * static_cast<float>(j), 0, -100.0f + 10.0f * static_cast<float>(i)});
    for (int i = 0; i < kAlong; ++i)
      for (int j = 0; j < kAcross; ++j) {
        const int a = i * (kAcross + 1) + j, b = a + 1, c = a + kAcross + 1, d = c + 1;
        ground->triangles.insert(ground->triangles.end(), {a, c, b, b, c, d});
      }
  }
  float pitch() const { return deltaAngle(0, plane->eulerAngles().x); }  // + nose down
  float roll() const { return deltaAngle(0, plane->eulerAngles().z); }
  float speed() const { return plane->getComponent<RigidBody>()->velocity().length(); }
  // Frames until `done` holds, at most `limit` seconds; false when it never did.
  template <class Done>
  bool until(Done done, double limit) {
    for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
      if (done()) return true;
      frames(1);
    }
    return done();
  }

  // Runs until it has stopped on the ground and checks how it came down: never below the ground,
  // not thrown up again once down, standing level on its wheels on the grass; then the pilot can
  // get down.
  void comesToRestOnItsWheels() {
    float lowest = plane->position().y, afterTouch = -1e9f;
    bool touched = false;
    const bool stopped = until([&] {
      const float y = plane->position().y;
      lowest = std::min(lowest, y);
      touched = touched || y < onWheels + kRunwayTop + 0.3f;
      if (touched) afterTouch = std::max(afterTouch, y);
      return touched && speed() < 0.05f;
    }, 300);
    ASSERT_TRUE(touched) << "it came down";
    ASSERT_TRUE(stopped) << "and stopped";
    seconds(2);
    EXPECT_GT(lowest, onWheels - 0.15f) << "not through the ground";
    EXPECT_LT(afterTouch, onWheels + kRunwayTop + 1.0f) << "no bounce away";
    EXPECT_NEAR(plane->position().y, onWheels, 0.05f) << "on its wheels, on the grass past the runway";
    EXPECT_NEAR(roll(), 0, 2.0f);
    EXPECT_NEAR(pitch(), 0, 2.0f);
    EXPECT_LT(speed(), 0.05f);
    gate->Turun();
    frames(1);
    EXPECT_FALSE(gate->flying()) << "at rest, the pilot gets down";
  }

  Slider* throttle = nullptr;
  Object* plane = nullptr;
  AviationControl* flight = nullptr;
  PlaneBoarding* gate = nullptr;
  static constexpr float kRunwayTop = 0.1f;  // m above the ground
  float onWheels = 0;  // m: the aeroplane's height standing on its wheels on the ground
};

TEST_F(AeroplaneLanding, ThrottleBackAndNoseDownItComesDownAndStopsOnItsWheels) {
  ASSERT_TRUE(gate->flying());
  EXPECT_NEAR(roll(), 0, 1.0f) << "it stands level on its wheels";
  throttle->setValue(1);
  ASSERT_TRUE(until([&] { return flight->trueSpeed >= 125; }, 20));
  input().keyDown("T");
  ASSERT_TRUE(until([&] { return plane->position().y > kRunwayTop + onWheels + 3; }, 5)) << "lifted off";
  input().keyUp("T");
  throttle->setValue(0);
  seconds(2);
  ASSERT_GT(plane->position().y, kRunwayTop + onWheels + 10) << "climbing away";
  throttle->setValue(-1);
  input().keyDown("G");
  ASSERT_TRUE(until([&] { return pitch() > 3 || flight->trueSpeed < 40; }, 10)) << "the nose goes down";
  input().keyUp("G");
  comesToRestOnItsWheels();
}

// Touching down rolling at 40 m/s onto the grass (the ground's triangles, their edges every 10 m)
// and rolling out, throttle back, on its wheels.
TEST_F(AeroplaneLanding, TouchingDownRollingOnTheGrassItRollsOutOnItsWheels) {
  plane->setPosition({0, 12, 800});
  plane->getComponent<RigidBody>()->setVelocity({0, 0, 40});
  flight->thrust = 16000;  // holds about 40 m/s
  ASSERT_TRUE(until([&] { return plane->position().y < onWheels + 0.3f; }, 10)) << "it came down";
  EXPECT_GT(flight->trueSpeed, 35.0f);
  throttle->setValue(-1);
  comesToRestOnItsWheels();
}

}  // namespace
}  // namespace ravo::test
