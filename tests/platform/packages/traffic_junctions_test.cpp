// Junctions found from lane shapes: where cars on two lanes would touch, and only there.
#include <gtest/gtest.h>

#include "platform/packages/traffic_junctions.h"

namespace ravo {
namespace {

struct Case {
  const char* name;
  std::vector<Vec3> first, second;
  int junctions;   // on the first lane
  float at;        // m along the first lane to the first conflict (when there is one)
};

TEST(TrafficJunctions, FoundWhereLanesComeCloserThanACar) {
  const Case cases[] = {
      {"crossing", {{0, 0, -100}, {0, 0, 100}}, {{-100, 0, 0}, {100, 0, 0}}, 1, 100},
      {"merge at a shallow angle", {{0, 0, -100}, {0, 0, 100}}, {{-30, 0, -100}, {0, 0, 20}, {0, 0, 100}}, 1, 120},
      {"lane ending on another", {{0, 0, -100}, {0, 0, 100}}, {{-100, 0, 30}, {1, 0, 30}}, 1, 130},
      {"both ways of a street, 6 m apart", {{3, 0, -100}, {3, 0, 100}}, {{-3, 0, 100}, {-3, 0, -100}}, 0, 0},
      {"two lanes one way, 3.5 m apart", {{0, 0, -100}, {0, 0, 100}}, {{3.5f, 0, -100}, {3.5f, 0, 100}}, 0, 0},
      {"far apart", {{0, 0, -100}, {0, 0, 100}}, {{50, 0, -100}, {50, 0, 100}}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto found = findJunctions({TrafficLane(c.first), TrafficLane(c.second)}, 3, 14);
    ASSERT_EQ(found.size(), 2u);
    ASSERT_EQ(static_cast<int>(found[0].size()), c.junctions);
    EXPECT_EQ(found[1].size(), found[0].size());
    if (c.junctions == 0) continue;
    const LaneConflict& first = found[0][0].conflicts.front();
    EXPECT_EQ(first.other, 1u);
    EXPECT_NEAR(first.at, c.at, 3.5f);
    EXPECT_LE(found[0][0].entry, first.at - 3);  // a car's width before, at the least
    EXPECT_GE(found[0][0].exit, first.at + 3);
  }
}

}  // namespace
}  // namespace ravo
