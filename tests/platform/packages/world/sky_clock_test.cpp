// The sky clock in a running world: the clock's pace and wrap, and the light and sky it gives the
// renderer's sun light and main camera.
#include <gtest/gtest.h>

#include <ctime>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/packages/register_package_types.h"
#include "platform/packages/world/sky_clock.h"
#include "platform/render/render.h"
#include "support/temp_content.h"
#include "support/test_components.h"

namespace ravo {
namespace {

// Adds the tag that the fixture gives its camera object to the project's tag list before the world
// is built from it.
ProjectSettings projectWithMainCamera(const test::TempContent& content) {
  ProjectSettings p = content.project();
  p.tags.push_back("MainCamera");
  return p;
}

class SkyInTheWorld : public ::testing::Test {
 protected:
  SkyInTheWorld() {
    test::registerTestTypes();
    registerRenderTypes();
    registerPackageTypes();
    Object* sunObject = world.createObject("Sun");
    sun = sunObject->addComponent<Light>();
    Object* view = world.createObject("View");
    view->setTag("MainCamera");
    camera = view->addComponent<Camera>();
    sky = world.createObject("Sky")->addComponent<SkyClock>();
  }
  // Sets the time and runs one frame, since the sky is brought up to date only as the world runs.
  // Later checks read the result of that frame.
  void at(int hour, float minute) {
    sky->hour = hour;
    sky->minute = minute;
    sky->dayLengthSeconds = 0;  // the clock stands still
    world.runFrame(1.0 / 60);
  }

  // Must stay above the world, which is built from its project and root path and destroyed before
  // it.
  test::TempContent content;
  World world{projectWithMainCamera(content), Content(content.root())};
  Light* sun = nullptr;
  Camera* camera = nullptr;
  SkyClock* sky = nullptr;
};

TEST_F(SkyInTheWorld, RunsAtTheDayLengthAndWrapsAtMidnight) {
  sky->hour = 23;
  sky->minute = 30;
  sky->dayLengthSeconds = 24;  // one game hour per second
  // Sixty frames make one second, so one game hour passes: 23:30 becomes 0:30.
  for (int i = 0; i < 60; ++i) world.runFrame(1.0 / 60);
  EXPECT_EQ(sky->hour, 0);
  EXPECT_NEAR(sky->minute, 30, 0.01);
}

TEST_F(SkyInTheWorld, AnHourSetOutOfRangeIsWrappedIntoTheDay) {
  // 25 h 90 min is 1590 minutes; less one day of 1440 that leaves 150, which is 2:30.
  at(25, 90);
  EXPECT_EQ(sky->hour, 2);
  EXPECT_NEAR(sky->minute, 30, 1e-3);
  at(-1, 0);
  EXPECT_EQ(sky->hour, 23);
}

TEST_F(SkyInTheWorld, LightsTheSunAndTheSkyByTheHour) {
  struct Case {
    int hour;
    float sunDown;        // expected -y of the light's direction
    float intensity;
    Color sky;
  };
  // At midnight the light points straight down again, as at noon, but with the moon's intensity.
  // At 6 and 18 it lies level and gives no light.
  const Case cases[] = {
      {12, 1, sky->sunIntensity, sky->dayColor},
      {6, 0, 0, sky->duskColor},
      {18, 0, 0, sky->duskColor},
      {0, 1, sky->moonIntensity, sky->nightColor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hour);
    at(c.hour, 0);
    EXPECT_NEAR(-sun->object().forward().y, c.sunDown, 1e-4);
    EXPECT_NEAR(sun->intensity, c.intensity, 1e-4);
    EXPECT_NEAR(camera->clearColor.r, c.sky.r, 1e-4);
    EXPECT_NEAR(camera->clearColor.b, c.sky.b, 1e-4);
  }
}

TEST_F(SkyInTheWorld, TheSunRisesOnOneSideAndSetsOnTheOther) {
  at(7, 0);
  // 7 and 17 are both five hours from noon, so the light is equally low but its z has the opposite
  // sign.
  const float morning = sun->object().forward().z;
  at(17, 0);
  EXPECT_GT(morning, 0.5f);  // shining from the -z horizon
  EXPECT_LT(sun->object().forward().z, -0.5f);
}

TEST_F(SkyInTheWorld, ASecondSkyClockSwitchesItselfOff) {
  // No frame has run yet, so neither clock has a head start from an earlier one; the clock added
  // first must keep its place.
  SkyClock* second = world.createObject("Sky2")->addComponent<SkyClock>();
  world.runFrame(1.0 / 60);
  EXPECT_FALSE(second->enabled());
  EXPECT_EQ(SkyClock::of(world), sky);
}

TEST_F(SkyInTheWorld, StartsAtTheLocalTimeWhenAsked) {
  // Set before the first frame, so the clock sees it when it starts.
  sky->startAtLocalTime = true;
  sky->dayLengthSeconds = 0;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  world.runFrame(1.0 / 60);
  // The hour may turn between the reading above and the frame, so the next hour passes too; the
  // remainder makes 0 follow 23.
  EXPECT_TRUE(sky->hour == local.tm_hour || sky->hour == (local.tm_hour + 1) % 24);
}

}  // namespace
}  // namespace ravo
