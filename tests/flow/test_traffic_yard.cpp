// The traffic spawner in a whole game session with real physics and the game's vehicles, on
// lanes laid out per situation: cars never overlap each other or the player's car, never stand
// longer than the situation allows, and keep flowing; a minute on a street grid keeps the
// number asked for; the player's car cannot drive through a traffic car.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/physics/collider_components.h"
#include "platform/physics/rigid_body.h"
#include "traffic_yard.h"

namespace ravo {
namespace {

using Lanes = std::vector<std::vector<Vec3>>;

// Both ways along a straight street from `a` to `b`, each lane `offset` right of the line.
void street(Lanes& lanes, Vec3 a, Vec3 b, float offset = 3) {
  const Vec3 along = (b - a).normalized(), right{along.z, 0, -along.x};
  lanes.push_back({a + right * offset, b + right * offset});
  lanes.push_back({b - right * offset, a - right * offset});
}

// Streets every 48 m across a square of 2 * `half` metres, both ways.
Lanes grid(float half) {
  Lanes lanes;
  for (float at = -half; at <= half; at += 48) {
    street(lanes, {at, 0, -half}, {at, 0, half});
    street(lanes, {-half, 0, at}, {half, 0, at});
  }
  return lanes;
}

class TrafficYardTest : public ::testing::Test {
 protected:
  void lay(const Lanes& lanes) {
    std::vector<TrafficLane> out;
    for (const auto& l : lanes) out.emplace_back(l);
    y.spawner->setLanes(std::move(out));
    stood.clear();
  }
  void putPlayer(Vec3 at, float heading) {
    y.player->setPositionAndRotation(at + Vec3{0, 0.8f, 0}, Quat::fromEuler({0, heading, 0}));
    if (auto* rb = y.player->getComponent<RigidBody>()) rb->setVelocity({});
  }
  // Runs `seconds`, failing on any overlap; returns the longest any car has stood since the
  // lanes were laid, in s.
  float watch(float seconds, float* travelled = nullptr) {
    float longest = 0;
    for (int f = 0; f < static_cast<int>(seconds * 50); ++f) {
      y.frames(1);
      const std::vector<Object*> cars = y.cars();
      std::erase_if(stood, [&](const auto& kept) {  // a car parked since is new when it comes again
        return std::none_of(cars.begin(), cars.end(), [&](Object* c) { return c->id() == kept.first; });
      });
      for (size_t a = 0; a < cars.size(); ++a) {
        EXPECT_FALSE(overlaps(y.footprint(*cars[a]), y.footprint(*y.player), -0.05f)) << cars[a]->name() << " in the player's car";
        for (size_t b = a + 1; b < cars.size(); ++b)
          EXPECT_FALSE(overlaps(y.footprint(*cars[a]), y.footprint(*cars[b]), -0.05f))
              << cars[a]->name() << " in " << cars[b]->name() << " at " << cars[a]->position().x << "," << cars[a]->position().z;
        auto [it, fresh] = stood.try_emplace(cars[a]->id(), cars[a]->position(), 0.0f);
        const float moved = distance(it->second.first, cars[a]->position());
        if (travelled) *travelled += fresh ? 0 : moved;
        it->second = {cars[a]->position(), moved > 1e-3f ? 0 : it->second.second + 0.02f};
        longest = std::max(longest, it->second.second);
      }
      if (HasFailure()) return longest;
    }
    return longest;
  }

  test::TrafficYard y;
  std::map<uint32_t, std::pair<Vec3, float>> stood;  // car -> last place, seconds standing there
};

struct Situation {
  const char* name;
  Lanes lanes;
  int cars;
  Vec3 player;        // where the player's car stands, off the lanes unless the case says
  float heading;      // degrees: new cars appear in front of it
  float longestStand; // s any car may stand
  float travel;       // m all cars together must drive
};

std::vector<Situation> situations() {
  Lanes crossing;
  street(crossing, {0, 0, -200}, {0, 0, 200});
  street(crossing, {-200, 0, 0}, {200, 0, 0});
  return {
      // Cars of all sizes one behind the other through two right-angle bends.
      {"following", {{{0, 0, -200}, {0, 0, 0}, {150, 0, 0}, {150, 0, 250}}}, 8, {-40, 0, -60}, 90, 3, 1500},
      // Two lanes meet at a shallow angle and go on as one.
      {"merge", {{{-60, 0, -220}, {0, 0, -60}, {0, 0, 250}}, {{60, 0, -220}, {0, 0, -60}, {0, 0, 250}}}, 10, {-60, 0, 40}, 90, 15, 1500},
      // Two two-way streets crossing: four lanes meet in one square.
      {"crossing", crossing, 12, {-40, 0, -40}, 45, 15, 1500},
      // Two lanes head on along one line: the cars stand nose to nose, are taken away unseen
      // after giveUpAfter and come again elsewhere.
      {"stuck", {{{0, 0, -200}, {0, 0, 200}}, {{0, 0, 200}, {0, 0, -200}}}, 4, {-50, 0, 0}, 90, 5.5f, 100},
  };
}

TEST_F(TrafficYardTest, Situations) {
  for (const Situation& s : situations()) {
    SCOPED_TRACE(s.name);
    lay(s.lanes);
    putPlayer(s.player, s.heading);
    y.spawner->minSpawnDistance = 0;
    y.spawner->keepRadius = 400;
    y.spawner->giveUpAfter = 5;
    y.spawner->setNumberOfVehicles(s.cars);
    float travelled = 0;
    EXPECT_LE(watch(40, &travelled), s.longestStand);
    EXPECT_GE(travelled, s.travel);
    EXPECT_EQ(y.spawner->liveVehicles(), s.cars);
    y.spawner->setNumberOfVehicles(0);
    y.frames(1);
    if (HasFailure()) return;
  }
}

// Cars taken away are parked switched off, as many as are wanted: not counted, not drawn, not in
// the physics world; new cars wanted take them again before copying the template.
TEST_F(TrafficYardTest, CarsTakenAwayAreParkedUnseenAndTakenAgain) {
  lay({{{0, 0, -300}, {0, 0, 300}}});
  putPlayer({30, 0, -200}, 0);
  y.spawner->vehicles.resize(1);  // one template: every new car wanted is of a parked car's kind
  y.spawner->minSpawnDistance = 20;
  y.spawner->setNumberOfVehicles(5);
  watch(2);
  ASSERT_EQ(y.spawner->liveVehicles(), 5);
  y.spawner->setNumberOfVehicles(2);
  y.frames(2);
  EXPECT_EQ(y.cars().size(), 2u);
  std::vector<Object*> parked;
  for (Object* c : y.spawner->object().children())
    if (!c->isDestroyed() && !c->activeSelf()) parked.push_back(c);
  ASSERT_EQ(parked.size(), 2u);  // the third was destroyed
  for (Object* c : parked) {
    for (const MeshRenderer* r : c->getComponentsInChildren<MeshRenderer>(true))
      EXPECT_FALSE(r->isActiveAndEnabled()) << c->name() << " drawn";
    for (const QueryHit& hit : y.session->physics->physics().overlapSphere(c->position(), 1.5f))
      EXPECT_FALSE(hit.body.isValid()) << c->name() << " still in the physics world";
  }
  y.spawner->setNumberOfVehicles(5);
  watch(2);
  ASSERT_EQ(y.spawner->liveVehicles(), 5);
  const std::vector<Object*> live = y.cars();
  for (Object* c : parked) EXPECT_NE(std::find(live.begin(), live.end(), c), live.end()) << "a parked car not taken again";
}

// The player's car standing in the lane holds the cars behind it; gone, they drive on.
TEST_F(TrafficYardTest, CarsQueueBehindThePlayerAndDriveOnWhenItLeaves) {
  lay({{{0, 0, -300}, {0, 0, 300}}});
  putPlayer({0, 0, 100}, 180);  // facing the cars coming up behind... in front of it
  y.spawner->minSpawnDistance = 20;
  y.spawner->setNumberOfVehicles(5);
  watch(40);
  ASSERT_EQ(y.spawner->liveVehicles(), 5);
  const Footprint me = y.footprint(*y.player);
  for (Object* c : y.cars()) {
    const Footprint car = y.footprint(*c);
    EXPECT_LT(c->position().z, 100) << c->name() << " passed the player";
    EXPECT_FALSE(overlaps(car, me, y.spawner->gap / 2 - 0.2f)) << c->name() << " closer than the gap";
  }
  putPlayer({30, 0, 100}, 180);
  stood.clear();
  EXPECT_LE(watch(3), 3.0f) << "a car still stands with the way clear";
}

// A car the spawner drives keeps its solid box but no trigger volume: the templates' boarding
// volumes are for vehicles standing in the world, and one carried along would meet every road
// piece it passes.
TEST_F(TrafficYardTest, TrafficCarsAreSolidButCarryNoTriggerVolume) {
  lay({{{0, 0, -300}, {0, 0, 300}}});
  putPlayer({-30, 0, 0}, 0);
  y.spawner->minSpawnDistance = 0;
  y.spawner->setNumberOfVehicles(12);  // every template, most likely
  y.seconds(1);
  ASSERT_FALSE(y.cars().empty());
  for (Object* car : y.cars()) {
    int solid = 0, triggers = 0;
    for (Collider* c : car->getComponentsInChildren<Collider>(true)) {
      if (c->isTrigger) {
        ++triggers;
        EXPECT_FALSE(c->isActiveAndEnabled()) << car->name() << ": a live trigger on " << c->object().name();
      } else {
        solid += c->isActiveAndEnabled() ? 1 : 0;
      }
    }
    EXPECT_GT(triggers, 0) << car->name() << ": the templates carry a boarding volume";
    EXPECT_GE(solid, 1) << car->name();
  }
}

// Rammed from behind at 25 m/s, a traffic car stays solid: the player's car does not get into
// it and is stopped to the traffic car's pace; the traffic car stays on its lane.
TEST_F(TrafficYardTest, ThePlayersCarCannotDriveThroughATrafficCar) {
  lay({{{0, 0, -400}, {0, 0, 400}}});
  putPlayer({-30, 0, -400}, 0);
  y.spawner->minSpawnDistance = 0;
  y.spawner->keepRadius = 1000;
  y.spawner->setNumberOfVehicles(1);
  y.seconds(3);
  ASSERT_EQ(y.cars().size(), 1u);
  Object* car = y.cars().front();
  const float startZ = car->position().z;
  putPlayer({0, 0, startZ - 30}, 0);
  y.frames(1);
  y.player->getComponent<RigidBody>()->setVelocity({0, 0, 25});
  float deepest = 0;
  for (int f = 0; f < 150; ++f) {
    y.frames(1);
    ASSERT_FALSE(car->isDestroyed());
    const float into = (y.player->position().z + 1.9f) - (car->position().z - y.footprint(*car).halfLength);
    deepest = std::max(deepest, into);
    EXPECT_NEAR(car->position().x, 0, 1e-3f);
  }
  EXPECT_GT(deepest, -0.5f) << "m: the player's car never reached the traffic car";
  EXPECT_LE(deepest, 0.35f) << "m the player's car got into the traffic car";
  EXPECT_LT(y.player->position().z, car->position().z);
  EXPECT_LE(y.player->getComponent<RigidBody>()->velocity().z, y.spawner->cruiseSpeed + 1);
}

// A minute on a street grid: the number asked for is kept near the player, cars turn at the
// crossings, no car falls and none stands half a minute (the player's car is off the streets, so
// holds nobody up); a lower number takes effect within seconds.
TEST_F(TrafficYardTest, AMinuteOnAStreetGridKeepsTwentyCarsFlowingThenFive) {
  lay(grid(192));
  putPlayer({24, 0, 24}, 0);
  y.spawner->setNumberOfVehicles(20);
  std::map<uint32_t, Vec3> firstHeading;
  int turned = 0;  // cars that took another way at a crossing
  for (int s = 0; s < 60; ++s) {
    EXPECT_LT(watch(1), 30.0f);
    for (Object* c : y.cars()) {
      const Vec3 now = c->rotation() * Vec3{0, 0, 1};
      const auto [it, fresh] = firstHeading.try_emplace(c->id(), now);
      if (!fresh && dot(it->second, now) < 0.5f) {
        ++turned;
        it->second = {0, 10, 0};  // counted
      }
    }
  }
  EXPECT_GE(turned, 5);
  int near = 0;
  for (Object* c : y.cars()) {
    EXPECT_GT(c->position().y, 0) << c->name() << " fell";
    near += distance(c->position(), y.player->position()) <= y.spawner->keepRadius ? 1 : 0;
  }
  EXPECT_NEAR(near, 20, 2);
  y.spawner->setNumberOfVehicles(5);
  y.seconds(2);
  EXPECT_EQ(y.cars().size(), 5u);
}

// Fifty cars packed onto the grid, new ones right next to the player too, from two places of
// the player: still no overlap (lane ends on the edge streets included), none stands for long.
TEST_F(TrafficYardTest, FiftyCarsOnAStreetGridNeverOverlapNorJam) {
  lay(grid(192));
  y.spawner->minSpawnDistance = 0;
  y.spawner->setNumberOfVehicles(50);
  for (const Vec3 at : {Vec3{72, 0, -24}, Vec3{-120, 0, 168}}) {
    putPlayer(at, 90);
    EXPECT_LT(watch(60), 30.0f);
    EXPECT_GE(y.spawner->liveVehicles(), 45);
  }
}

}  // namespace
}  // namespace ravo
