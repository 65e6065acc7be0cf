// The wiper button: the first press runs both arms and shows the sound, the second stops the arms
// where they are in their sweep and hides the sound.
#include "platform/core/object.h"
#include "props/wiper.h"
#include "props_world.h"

namespace ravo {
namespace {

class WiperTest : public test::PropsWorld {
 protected:
  WiperTest() {
    Animator* first = sweeping("Arm1", {"Sweep"}, 1);
    Animator* second = sweeping("Arm2", {"Sweep"}, 1);
    first->setEnabled(false);  // the scene keeps the arms still
    second->setEnabled(false);
    arm1 = &first->object();
    arm2 = &second->object();
    sound = world.createObject("Sound");
    sound->setActive(false);
    wipers = world.createObject("Wipers")->addComponent<wiper>();
    wipers->Wiper1 = arm1;
    wipers->Wiper2 = arm2;
    wipers->Suara = sound;
    world.runFrame(1.0 / 60);
  }
  static float yaw(const Object* arm) { return arm->localEulerAngles().y; }

  Object *arm1 = nullptr, *arm2 = nullptr, *sound = nullptr;
  wiper* wipers = nullptr;
};

TEST_F(WiperTest, TheFirstPressRunsTheArmsAndShowsTheSound) {
  frames(10);
  EXPECT_NEAR(yaw(arm1), 0, 1e-3);  // still until pressed
  wipers->TombolWiper();
  frames(15);
  EXPECT_TRUE(wipers->isWiper);
  EXPECT_TRUE(sound->activeSelf());
  EXPECT_GT(yaw(arm1), 10);
  EXPECT_GT(yaw(arm2), 10);
}

TEST_F(WiperTest, TwoPressesStopTheArmsWhereTheyWereWithTheSoundHidden) {
  wipers->TombolWiper();
  frames(20);
  wipers->TombolWiper();
  const float stopped1 = yaw(arm1), stopped2 = yaw(arm2);
  frames(30);
  EXPECT_FALSE(wipers->isWiper);
  EXPECT_FALSE(sound->activeSelf());
  EXPECT_GT(stopped1, 10);  // mid-sweep, not back at the start
  EXPECT_NEAR(yaw(arm1), stopped1, 1e-3);
  EXPECT_NEAR(yaw(arm2), stopped2, 1e-3);
}

}  // namespace
}  // namespace ravo
