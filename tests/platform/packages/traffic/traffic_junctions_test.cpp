// Junctions found from lane shapes: where cars on two lanes would touch, and only there; and the
// exits there and at lane ends that a car may take onto another lane.
#include <gtest/gtest.h>

#include "platform/packages/traffic/traffic_junctions.h"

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

struct ExitCase {
  const char* name;
  std::vector<Vec3> first, second;
  size_t exits;  // from the first lane onto the second
  bool atEnd;
};

TEST(TrafficJunctions, ExitsLeadOntoLanesGoingOnTheSameGeneralWay) {
  const ExitCase cases[] = {
      {"crossing", {{0, 0, -100}, {0, 0, 100}}, {{-100, 0, 0}, {100, 0, 0}}, 1, false},
      {"ending 3 m short of a street", {{-100, 0, 0}, {-3, 0, 0}}, {{0, 0, -100}, {0, 0, 100}}, 1, true},
      {"going on from the end", {{0, 0, -100}, {0, 0, 0}}, {{0, 0, 0}, {50, 0, 80}}, 1, true},
      {"ending on a lane that ends there too", {{-100, 0, 0}, {0, 0, 0}}, {{0, 0, -100}, {0, 0, 10}}, 0, false},
      {"a U-turn", {{0, 0, -100}, {0, 0, 0}}, {{0.5f, 0, 0}, {0.5f, 0, -100}}, 0, false},
      {"ending far from any lane", {{-100, 0, 0}, {-10, 0, 0}}, {{0, 0, -100}, {0, 0, 100}}, 0, false},
  };
  for (const ExitCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<TrafficLane> lanes{TrafficLane(c.first), TrafficLane(c.second)};
    const auto exits = findExits(lanes, findJunctions(lanes, 3, 14), 100, 30, 4);
    ASSERT_EQ(exits[0].size(), c.exits);
    if (c.exits == 0) continue;
    EXPECT_EQ(exits[0][0].to, 1u);
    EXPECT_EQ(exits[0][0].atEnd, c.atEnd);
    EXPECT_LT(distance(lanes[0].pointAt(exits[0][0].at), lanes[1].pointAt(exits[0][0].toAt)), 4.01f);
  }
}

}  // namespace
}  // namespace ravo
