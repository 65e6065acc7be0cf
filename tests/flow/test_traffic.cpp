// The traffic spawner through a real World, on hand-made lanes: it keeps its number of cars,
// queues them behind the player's vehicle with the gap, slows them for a bend, and removes them
// when the player is far away.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>

#include "flow_test_world.h"
#include "platform/packages/traffic/traffic_spawner.h"

namespace ravo {
namespace {

class TrafficTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.content.templ("Car", R"({"name": "Car", "tag": "Player"})");
    t.content.scene("Road", R"({"objects": [
      {"name": "Player", "tag": "Player"},
      {"name": "Traffic", "components": [{"type": "TrafficSpawner", "vehicles": ["Car"], "numberOfVehicles": 4}]}]})");
    ASSERT_TRUE(t.world.loadScene("Road"));
    spawner = t.world.findByPath("/Traffic")->getComponent<TrafficSpawner>();
    player = t.world.findByPath("/Player");
  }
  std::vector<Object*> cars() const {
    std::vector<Object*> out;
    for (Object* c : spawner->object().children())
      if (!c->isDestroyed() && c->activeSelf()) out.push_back(c);  // parked cars are switched off
    return out;
  }

  test::FlowTestWorld t;
  TrafficSpawner* spawner = nullptr;
  Object* player = nullptr;
};

TEST_F(TrafficTest, KeepsItsNumberOfUntaggedCarsAndDropsToZero) {
  spawner->setLanes({TrafficLane({{0, 0, 0}, {0, 0, 2000}})});
  t.frames(30, 0.02);
  EXPECT_EQ(spawner->liveVehicles(), 4);
  EXPECT_EQ(t.world.findAllWithTag("Player").size(), 1u);
  spawner->setNumberOfVehicles(0);
  t.frames(2, 0.02);
  EXPECT_EQ(spawner->liveVehicles(), 0);
  EXPECT_TRUE(cars().empty());
}

TEST_F(TrafficTest, NewLanesReplaceTheCarsOnTheOldOnes) {
  spawner->setLanes({TrafficLane({{0, 0, 0}, {0, 0, 2000}}), TrafficLane({{3, 0, 2000}, {3, 0, 0}})});
  t.frames(200, 0.02);
  ASSERT_EQ(spawner->liveVehicles(), 4);
  spawner->setLanes({TrafficLane({{50, 0, 0}, {50, 0, 2000}})});
  t.frames(200, 0.02);
  EXPECT_EQ(spawner->liveVehicles(), 4);
  for (Object* c : cars()) EXPECT_NEAR(c->position().x, 50, 1e-3f);
}

TEST_F(TrafficTest, CarsQueueBehindThePlayerKeepingTheGap) {
  spawner->setLanes({TrafficLane({{0, 0, 0}, {0, 0, 400}})});
  player->setPositionAndRotation({0, 0, 250}, Quat::fromEuler({0, 180, 0}));  // facing the oncoming cars
  t.frames(3000, 0.02);
  std::vector<float> z;
  for (Object* c : cars()) z.push_back(c->position().z);
  ASSERT_EQ(z.size(), 4u);
  std::sort(z.begin(), z.end());
  EXPECT_LE(z.back(), 250 - spawner->gap + 0.1f);
  for (size_t i = 1; i < z.size(); ++i) EXPECT_GE(z[i] - z[i - 1], spawner->gap - 0.1f);
}

TEST_F(TrafficTest, CarsSlowDownForABend) {
  const Vec3 bend{0, 0, 150};
  spawner->setLanes({TrafficLane({{0, 0, 0}, bend, {150, 0, 150}})});
  spawner->setNumberOfVehicles(1);
  spawner->minSpawnDistance = 0;
  player->setPosition({-20, 0, 60});
  float fastest = 0, atBend = 0;
  Vec3 last;
  Object* car = nullptr;
  for (int i = 0; i < 4000; ++i) {
    t.frames(1, 0.02);
    std::vector<Object*> now = cars();
    Object* current = now.empty() ? nullptr : now.front();
    if (current && current == car) {
      const float speed = (current->position() - last).length() / 0.02f;
      fastest = std::max(fastest, speed);
      const Vec3 p = current->position();
      if (p.z > bend.z - 0.1f && p.x >= 0 && p.x < 3) atBend = std::max(atBend, speed);  // just through the turn
    }
    car = current;
    if (car) last = car->position();
  }
  EXPECT_GT(fastest, spawner->cruiseSpeed - 0.5f);
  EXPECT_GT(atBend, 0);  // it did pass the bend
  EXPECT_LE(atBend, spawner->bendSpeed + 0.6f);
}

TEST_F(TrafficTest, CarsCrossingAJunctionDoNotDriveIntoEachOther) {
  spawner->setLanes({TrafficLane({{0, 0, -150}, {0, 0, 150}}), TrafficLane({{-150, 0, 0}, {150, 0, 0}})});
  spawner->minSpawnDistance = 0;
  spawner->setNumberOfVehicles(6);
  player->setPositionAndRotation({-60, 0, -60}, Quat::fromEuler({0, 45, 0}));  // looking at the junction
  float closest = 1e9f;
  for (int i = 0; i < 6000; ++i) {
    t.frames(1, 0.02);
    const std::vector<Object*> now = cars();
    for (size_t a = 0; a < now.size(); ++a)
      for (size_t b = a + 1; b < now.size(); ++b) closest = std::min(closest, (now[a]->position() - now[b]->position()).length());
  }
  // m between centres: a car waits with its front 3 m and more from a lane it crosses, so the
  // closest is one waiting while another passes in front of it.
  EXPECT_GT(closest, 4);
}

// Through crossings, a bend and a lane end that leads onto another lane 3 m off, each car is
// drawn where it drives: never a jump between two steps, and in the middle of three seconds
// of driving straight it faces the way it goes (it turns into a bend 3 m before it).
TEST_F(TrafficTest, CarsAreDrawnWhereTheyDriveThroughTurnsAndLaneChanges) {
  spawner->setLanes({TrafficLane({{0, 0, -150}, {0, 0, 100}}), TrafficLane({{3, 0, 100}, {150, 0, 100}}),
                     TrafficLane({{-150, 0, 0}, {60, 0, 0}, {60, 0, 150}}), TrafficLane({{-150, 0, 50}, {150, 0, 50}})});
  spawner->minSpawnDistance = 0;
  spawner->setNumberOfVehicles(8);
  player->setPositionAndRotation({-100, 0, -100}, Quat::fromEuler({0, 45, 0}));  // looking at the crossings
  constexpr size_t kHalfRun = 75;  // steps
  struct Track {
    Vec3 last, way;
    std::deque<Vec3> forwards;  // its last ones, while it moved the same way
  };
  std::map<std::string, Track> seen;  // by name: a parked car comes back under a new one
  const float dt = 0.02f;
  int checkedFacing = 0, turned = 0;
  for (int i = 0; i < 4000; ++i) {
    t.frames(1, dt);
    std::map<std::string, Track> now;
    for (Object* c : cars()) {
      Track& track = now[c->name()];
      track.last = c->position();
      const auto it = seen.find(c->name());
      if (it == seen.end()) continue;
      const Vec3 moved = c->position() - it->second.last;
      ASSERT_LE(moved.length(), (spawner->cruiseSpeed + 0.5f) * dt) << c->name() << " jumped at step " << i;
      track.way = moved.length() > 0.05f ? moved.normalized() : Vec3{};
      const float bent = dot(track.way, it->second.way);
      turned += track.way.lengthSquared() > 0 && bent < 0.99f ? 1 : 0;
      if (track.way.lengthSquared() > 0 && bent > 0.9999f) track.forwards = std::move(it->second.forwards);
      track.forwards.push_back(c->forward());
      if (track.forwards.size() < 2 * kHalfRun) continue;
      ASSERT_GT(dot(track.forwards[track.forwards.size() - kHalfRun], track.way), 0.999f) << c->name() << " at step " << i;
      track.forwards.pop_front();
      ++checkedFacing;
    }
    seen = std::move(now);
  }
  EXPECT_GT(checkedFacing, 1000);
  EXPECT_GT(turned, 10);  // they did turn
}

// Twenty cars and buses on a grid of two-way streets, a ring road and a lane that ends onto a
// street, round the player standing on one of them: every car and the player seen, every yield
// at a crossing and every turn taken shows in where they all are. The digest of the world,
// taken every second for a minute, is the one the traffic has always given; any change to how
// cars look ahead, wait or turn moves it.
TEST_F(TrafficTest, ABusyTownDrivesExactlyAsItAlwaysHas) {
  t.content.templ("Hatch", R"({"name": "Hatch", "components": [{"type": "BoxCollider", "size": [1.8, 1.5, 4]}]})");
  t.content.templ("Bus", R"({"name": "Bus", "components": [{"type": "BoxCollider", "size": [2.5, 3, 12]}]})");
  t.content.scene("Town", R"({"objects": [
    {"name": "Player", "tag": "Player", "transform": {"position": [-2, 0, 30]}},
    {"name": "Traffic", "components": [{"type": "TrafficSpawner", "vehicles": ["Hatch", "Hatch", "Bus"],
                                        "numberOfVehicles": 20, "minSpawnDistance": 0}]}]})");
  ASSERT_TRUE(t.world.loadScene("Town"));
  spawner = t.world.findByPath("/Traffic")->getComponent<TrafficSpawner>();
  std::vector<TrafficLane> lanes;
  for (float at : {-100.0f, 0.0f, 100.0f}) {
    lanes.push_back(TrafficLane({{at - 2, 0, -150}, {at - 2, 0, 150}}));
    lanes.push_back(TrafficLane({{at + 2, 0, 150}, {at + 2, 0, -150}}));
    lanes.push_back(TrafficLane({{-150, 0, at + 2}, {150, 0, at + 2}}));
    lanes.push_back(TrafficLane({{150, 0, at - 2}, {-150, 0, at - 2}}));
  }
  lanes.push_back(TrafficLane({{-60, 0, -60}, {-20, 0, -60}, {-20, 0, -2}}));  // ends onto a street
  std::vector<Vec3> ring;  // a bent road round the middle, crossing every street
  for (int i = 0; i <= 36; ++i) ring.push_back({60 * std::cos(i * 10 * kDegToRad), 0, 60 * std::sin(i * 10 * kDegToRad)});
  lanes.push_back(TrafficLane(ring));
  spawner->setLanes(std::move(lanes));
  uint64_t digest = 0;
  for (int s = 0; s < 60; ++s) {
    t.frames(50, 0.02);
    digest = digest * 1099511628211ull ^ t.world.digest();
  }
  EXPECT_EQ(digest, 0xa3f4d1dca3608256ull);
}

TEST_F(TrafficTest, CarsFarFromThePlayerAreRemovedAndNoneAppearWithoutLanesNearby) {
  spawner->setLanes({TrafficLane({{0, 0, 0}, {0, 0, 2000}})});
  t.frames(30, 0.02);
  ASSERT_EQ(spawner->liveVehicles(), 4);
  player->setPosition({5000, 0, 0});
  t.frames(5, 0.02);
  EXPECT_EQ(spawner->liveVehicles(), 0);
}

}  // namespace
}  // namespace ravo
