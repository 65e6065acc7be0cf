/*
 * Walks a WaypointMover round a three-point route in fixed 0.02 s frames and checks where it
 * stands, which way it faces and whether it reports moving. Expected places follow from speed
 * times enabled time, measured from the origin where the walker starts.
 */
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/packages/register_package_types.h"
#include "platform/packages/traffic/waypoint_mover.h"
#include "support/temp_content.h"
#include "support/test_components.h"

namespace ravo {
namespace {

class Walking : public ::testing::Test {
 protected:
  void SetUp() override {
    test::registerTestTypes();
    registerPackageTypes();
    walker = world.createObject("Walker")->addComponent<WaypointMover>();
    walker->points = {{0, 0, 10}, {10, 0, 10}, {0, 0, 0}};
    walker->speed = 2;
  }
  void seconds(double s) {
    // Adding 0.5 rounds to the nearest frame count, so a product just under a whole number does
    // not lose a frame; 2.5 s gives 125 frames.
    for (int i = 0; i < static_cast<int>(s * 50 + 0.5); ++i) world.runFrame(0.02);
  }
  test::TempContent content;
  World world{content.project(), Content(content.root())};
  WaypointMover* walker = nullptr;
};

TEST_F(Walking, WalksTheRouteFacingTheWayAtItsSpeed) {
  seconds(2.5);  // 5 m of the first 10 m leg, towards +z
  EXPECT_TRUE(walker->isMoving());
  EXPECT_TRUE(approximately(walker->object().position(), {0, 0, 5}, 0.05f));
  EXPECT_TRUE(approximately(walker->object().forward(), Vec3::forward(), 0.05f));
  seconds(5);  // the corner at (0,0,10), then 5 m towards +x
  EXPECT_TRUE(approximately(walker->object().position(), {5, 0, 10}, 0.1f));
  EXPECT_TRUE(approximately(walker->object().forward(), Vec3::right(), 0.05f));
}

TEST_F(Walking, StopsWhenDisabledAndCarriesOnWhenEnabled) {
  seconds(1);
  walker->setEnabled(false);
  const Vec3 stopped = walker->object().position();
  seconds(3);
  EXPECT_FALSE(walker->isMoving());
  EXPECT_EQ(walker->object().position(), stopped);
  walker->setEnabled(true);
  seconds(1);
  EXPECT_TRUE(walker->isMoving());
  // One second before the stop and one after, at 2 m/s, make 4 m; the 3 s spent disabled add
  // nothing.
  EXPECT_TRUE(approximately(walker->object().position(), {0, 0, 4}, 0.05f));
}

TEST_F(Walking, WithoutALoopItStopsAtTheLastPoint) {
  walker->loop = false;
  // The legs are 10, 10 and about 14.1 m, some 17 s at 2 m/s, so 20 s is enough to reach the last
  // point.
  seconds(20);
  EXPECT_FALSE(walker->isMoving());
  EXPECT_TRUE(approximately(walker->object().position(), {0, 0, 0}, 0.01f));
}

}  // namespace
}  // namespace ravo
