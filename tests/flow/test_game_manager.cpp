// GameManager through a real World: the fades that leave the scene, an overlay that starts
// opaque, the traffic spawner found or missing, the created vehicle's class-wide reference, and
// tilt steering on a host with and without a tilt sensor.
#include <gtest/gtest.h>

#include "flow/game_manager.h"
#include "flow/pickup_manager.h"
#include "flow_test_world.h"
#include "platform/input/input.h"
#include "platform/ui/ui_elements.h"

namespace ravo {
namespace {

// A manager scene; `extra` adds top-level objects, `fields` adds GameManager fields.
std::string managerScene(float overlayOpacity, const std::string& fields = "", const std::string& extra = "") {
  return R"({"objects": [)" + extra + R"(
    {"name": "Fade", "components": [{"type": "Image", "color": [0, 0, 0, )" + std::to_string(overlayOpacity) + R"(]}]},
    {"name": "Manager", "tag": "Manager", "transform": {"position": [1, 2, 3]},
     "components": [{"type": "GameManager", "Vehicle": ["Car"], "screenFade": "/Fade:Image")" + fields + R"(}]}]})";
}

class GameManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.content.templ("Car", R"({"name": "Car", "tag": "Player"})");
    t.content.scene("Elsewhere", R"({"objects": [{"name": "Other"}]})");
  }
  GameManager& manager() { return *t.world.findByPath("/Manager")->getComponent<GameManager>(); }
  float overlay() { return t.world.findByPath("/Fade")->getComponent<Image>()->color.a; }

  test::FlowTestWorld t;
};

TEST_F(GameManagerTest, FadeInCoversTheScreenThenLoadsTheScene) {
  t.content.scene("Here", managerScene(0));
  ASSERT_TRUE(t.world.loadScene("Here"));
  t.frames(25);  // the start fade-out is over
  manager().startSequence(manager().ScreenFadeIn(1, "Elsewhere"));
  t.frames(5);
  EXPECT_NEAR(overlay(), 0.5f, 0.11f);
  EXPECT_EQ(t.world.sceneName(), "Here");
  t.frames(7);
  EXPECT_EQ(t.world.sceneName(), "Elsewhere");
}

TEST_F(GameManagerTest, FadeInToAMissingSceneUncoversTheScreenAndSaysSo) {
  t.content.scene("Here", managerScene(0));
  ASSERT_TRUE(t.world.loadScene("Here"));
  t.frames(25);
  manager().startSequence(manager().ScreenFadeIn(2, "Nowhere"));
  t.frames(8);
  EXPECT_EQ(t.world.sceneName(), "Here");
  EXPECT_FLOAT_EQ(overlay(), 0);
  EXPECT_TRUE(t.logged("\"Nowhere\" cannot be loaded"));
}

TEST_F(GameManagerTest, AnOverlayThatStartsOpaqueStaysOpaque) {
  t.content.scene("Here", managerScene(1));
  ASSERT_TRUE(t.world.loadScene("Here"));
  t.frames(40);
  EXPECT_FLOAT_EQ(overlay(), 1);
}

TEST_F(GameManagerTest, FadeOutEndsExactlyClear) {
  t.content.scene("Here", managerScene(0));
  ASSERT_TRUE(t.world.loadScene("Here"));
  t.frames(1, 0.3);
  EXPECT_NEAR(overlay(), 0.85f, 1e-4f);
  t.frames(7, 0.3);
  EXPECT_FLOAT_EQ(overlay(), 0);  // never below 0
}

TEST_F(GameManagerTest, TrafficDensityReachesASpawnerTheSceneDidNotReference) {
  t.prefs.writeString("Traffic", "High");
  t.content.scene("Here", managerScene(0, "", R"({"name": "Traffic", "components": [{"type": "TrafficSpawner"}]},)"));
  ASSERT_TRUE(t.world.loadScene("Here"));
  EXPECT_EQ(t.world.findByPath("/Traffic")->getComponent<TrafficSpawner>()->numberOfVehicles, 20);
}

TEST_F(GameManagerTest, NoTrafficSpawnerSkipsTheSettingWithALogLine) {
  t.prefs.writeString("Traffic", "Low");
  t.content.scene("Here", managerScene(0));
  ASSERT_TRUE(t.world.loadScene("Here"));
  t.frames(3);
  EXPECT_TRUE(t.logged("no traffic spawner"));
  EXPECT_FALSE(manager().spawner);
}

// A vehicle's pick-up manager copies `Status` every frame from the manager on the active object
// tagged "Manager": it keeps the one it found only while that one still is.
TEST_F(GameManagerTest, ReadersOfTheManagerFollowWhicheverIsTaggedAndActive) {
  t.content.scene("Here", managerScene(0, "", R"({"name": "Spare", "tag": "Manager", "active": false,
    "components": [{"type": "GameManager", "screenFade": "/Fade:Image"}]},
    {"name": "Truck", "components": [{"type": "PickupManager"}]},)"));
  ASSERT_TRUE(t.world.loadScene("Here"));
  auto* reader = t.world.findByPath("/Truck")->getComponent<PickupManager>();
  GameManager& spare = *t.world.findByPath("/Spare")->getComponent<GameManager>();
  manager().Status = true;
  t.frames(2);
  EXPECT_TRUE(reader->Status);
  t.world.findByPath("/Manager")->setActive(false);  // the spare takes over
  t.world.findByPath("/Spare")->setActive(true);
  t.frames(2);
  EXPECT_FALSE(reader->Status);
  spare.Status = true;
  t.frames(1);
  EXPECT_TRUE(reader->Status);
  t.world.findByPath("/Manager")->setActive(true);
  t.world.findByPath("/Spare")->setTag("Untagged");  // no longer the manager
  manager().Status = false;
  t.frames(1);
  EXPECT_FALSE(reader->Status);
}

TEST_F(GameManagerTest, TheCreatedVehicleIsHeldUntilItsSceneEnds) {
  t.content.scene("Here", managerScene(0));
  ASSERT_TRUE(t.world.loadScene("Here"));
  ASSERT_TRUE(GameManager::Player);
  EXPECT_EQ(GameManager::Player->name(), "Car");
  EXPECT_NEAR(GameManager::Player->position().z, 3, 1e-5f);
  ASSERT_TRUE(t.world.loadScene("Elsewhere"));
  EXPECT_FALSE(GameManager::Player);
}

// Stored steering mode and tilt sensor -> which steering panel shows, and whether the player is
// told that the buttons stand in for tilt.
struct SteeringCase {
  const char* mode;
  bool sensor;
  bool wheel, buttons, notice;
};

class SteeringWithoutSensorTest : public GameManagerTest, public ::testing::WithParamInterface<SteeringCase> {};

TEST_P(SteeringWithoutSensorTest, ShowsAPanelThatCanSteer) {
  const SteeringCase& c = GetParam();
  Input input;
  input.setTiltSensorPresent(c.sensor);
  t.world.provide<Input>(&input);
  t.prefs.writeString("Setir", c.mode);
  t.content.scene("Here", managerScene(0, R"(, "KontrolSetirKiri": "/Wheel", "KontrolTombol": "/Buttons",
      "noTiltNotice": "/Notice")", R"({"name": "Wheel"}, {"name": "Buttons", "active": false},
      {"name": "Notice", "active": false},)"));
  ASSERT_TRUE(t.world.loadScene("Here"));
  t.frames(1);
  EXPECT_EQ(t.world.findByPath("/Wheel")->activeSelf(), c.wheel);
  EXPECT_EQ(t.world.findByPath("/Buttons")->activeSelf(), c.buttons);
  EXPECT_EQ(t.world.findByPath("/Notice")->activeSelf(), c.notice);
  EXPECT_EQ(t.logged("no tilt sensor here"), c.notice);
  t.frames(50);  // 5 s: the notice has gone, the buttons stay
  EXPECT_FALSE(t.world.findByPath("/Notice")->activeSelf());
  EXPECT_EQ(t.world.findByPath("/Buttons")->activeSelf(), c.buttons);
}

INSTANTIATE_TEST_SUITE_P(Modes, SteeringWithoutSensorTest,
                         ::testing::Values(SteeringCase{"Tilt", true, false, false, false},
                                           SteeringCase{"Tilt", false, false, true, true},
                                           SteeringCase{"Tombol", false, false, true, false},
                                           SteeringCase{"Kiri", false, true, false, false},
                                           SteeringCase{"", false, true, false, false}));

}  // namespace
}  // namespace ravo
