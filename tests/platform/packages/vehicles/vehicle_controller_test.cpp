// A vehicle template driven through the engine: the component on a body, its tuning from the
// file, inputs written as fields.
#include <gtest/gtest.h>

#include "platform/audio/audio.h"
#include "platform/packages/vehicles/vehicle_controller.h"
#include "platform/physics/rigid_body.h"
#include "support/physics_test_world.h"

namespace ravo {
namespace {

// Loads a van from a template into a flat scene, so the tests meet the components as content files
// set them up. Tests then write van->controls directly and let simulated time pass; a control
// keeps its value until it is written again.
class VehicleInTheWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    t.content.templ("Van", R"({"name": "Van", "tag": "Player", "transform": {"position": [0, 1.2, 0]},
      "components": [{"type": "RigidBody", "mass": 1200},
                     {"type": "BoxCollider", "size": [1.8, 0.7, 4.2]},
                     {"type": "VehicleController", "tuning": {"preset": "Car", "maxSteerDegrees": 35},
                      "wheelVisuals": ["Wheels/FL"]},
                     {"type": "VehicleAudio"}],
      "children": [{"name": "Wheels", "children": [{"name": "FL"}]}]})");
    // The ground box is 1 m thick and centred at y = -0.5, which puts its top at y = 0. The
    // template has to be written before loadScene below, since this scene names it.
    t.content.scene("Flat", R"({"objects": [
      {"name": "Ground", "transform": {"position": [0, -0.5, 0]},
       "components": [{"type": "BoxCollider", "size": [2000, 1, 2000]}]},
      {"template": "Van", "name": "Van"}]})");
    ASSERT_TRUE(world.loadScene("Flat"));
    van = world.findByPath("/Van")->getComponent<VehicleController>();
    ASSERT_NE(van, nullptr);
  }
  void seconds(double s) { t.seconds(s); }

  test::PhysicsTestWorld t;
  World& world = t.world;
  VehicleController* van = nullptr;
};

TEST_F(VehicleInTheWorld, TheTemplateTuningDrivesAndBrakes) {
  // The template gives both a preset and its own steering limit: the limit written there wins over
  // the preset.
  EXPECT_FLOAT_EQ(van->tuning.maxSteerDegrees, 35.0f);
  EXPECT_EQ(van->tuning.gearRatios.size(), VehicleTuning::car().gearRatios.size());  // the rest from the preset
  seconds(1);  // settle on the suspension
  van->controls.throttle = 1;
  seconds(6);
  EXPECT_GT(van->forwardSpeed(), 12.0f);
  EXPECT_GT(world.findByPath("/Van")->position().z, 20.0f);  // the object follows the body
  Object* wheel = world.findByPath("/Van/Wheels/FL");
  // The van is more than 20 m from its start by now, so a wheel left behind at the start would be
  // well outside these 3 m.
  EXPECT_LT(distance(wheel->position(), world.findByPath("/Van")->position()), 3.0f);
  van->controls.throttle = 0;
  van->controls.brake = 1;
  seconds(5);
  EXPECT_NEAR(van->forwardSpeed(), 0.0f, 0.05f);
}

TEST_F(VehicleInTheWorld, SwitchedOffItBrakesToRestAndIgnoresInputs) {
  seconds(1);
  van->controls.throttle = 1;
  seconds(4);
  van->setEnabled(false);
  // The throttle is still 1 while the controller is off, so coming to rest shows that the input is
  // ignored.
  seconds(6);
  EXPECT_NEAR(van->forwardSpeed(), 0.0f, 0.05f);
  const Vec3 parked = world.findByPath("/Van")->position();
  seconds(3);
  EXPECT_LT(distance(parked, world.findByPath("/Van")->position()), 0.02f);
}

TEST_F(VehicleInTheWorld, CargoMassChangesKeepTheSpeed) {
  seconds(1);
  van->controls.throttle = 1;
  seconds(4);
  van->controls.throttle = 0;
  const float before = van->forwardSpeed();
  // Going from 1200 to 1800 kg with momentum kept would cut the speed to two thirds, 9 m/s to 6
  // for example, far outside the 0.5 allowed. The short wait after it leaves little time for
  // coasting to slow the van.
  world.findByPath("/Van")->getComponent<RigidBody>()->mass = 1800;
  seconds(0.05);
  EXPECT_NEAR(van->forwardSpeed(), before, 0.5f);
}

TEST_F(VehicleInTheWorld, TheEngineSoundFollowsTheRevsAndTheThrottle) {
  seconds(1);
  const auto sources = world.findByPath("/Van")->getComponents<AudioSource>();
  // Stops the test here on a wrong count, before sources[0] is read.
  ASSERT_EQ(sources.size(), 2u);  // engine and skid loops
  AudioSource* engine = sources[0];
  EXPECT_EQ(engine->clip.name, "engine");
  EXPECT_TRUE(engine->isPlaying());
  // Copied as numbers, because the fields of the same source change as the engine revs up.
  const float idlePitch = engine->pitch, idleVolume = engine->volume;
  van->controls.throttle = 1;
  seconds(2);
  EXPECT_GT(engine->pitch, idlePitch + 0.2f);
  EXPECT_GT(engine->volume, idleVolume);
}

TEST_F(VehicleInTheWorld, QueriesLookPastTheVehicleItself) {
  seconds(1);
  // The ray starts 3 m over the van and points straight down, so the van's own box lies between it
  // and the ground. Hitting Ground means that box was passed over.
  const Vec3 above = world.findByPath("/Van")->position() + Vec3{0, 3, 0};
  const auto hit = van->raycast(above, {0, -1, 0}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name(), "Ground");
}

}  // namespace
}  // namespace ravo
