// A minute of the real gameplay scene with its traffic: the spawner keeps its number of cars
// near the player, none falls through the ground, none stands for half a minute unless queuing
// near the player's car, and a lower number takes effect within seconds.
#include <gtest/gtest.h>

#include <map>
#include <unistd.h>

#include "app/game_setup.h"
#include "platform/packages/traffic/traffic_spawner.h"

namespace ravo {
namespace {

class TrafficSoak : public ::testing::Test {
 protected:
  void SetUp() override {
    Options options;
    options.headless = true;
    options.contentDir = RAVO_CONTENT_DIR;
    options.dataDir = (std::filesystem::temp_directory_path() / ("ravo-soak-" + std::to_string(getpid()))).string();
    std::filesystem::remove_all(options.dataDir);
    std::string error;
    session = createSession(options, false, error);
    ASSERT_TRUE(session) << error;
    session->prefs->writeString("Traffic", "High");  // 20 cars
    ASSERT_TRUE(session->world->loadScene("GamePlay"));
    spawner = session->world->findFirst<TrafficSpawner>();
    ASSERT_NE(spawner, nullptr);
    player = session->world->findWithTag("Player");
    ASSERT_NE(player, nullptr);
  }
  void TearDown() override {
    const std::string data = options().dataDir;
    session.reset();
    std::filesystem::remove_all(data);
  }
  Options options() const {
    Options o;
    o.dataDir = (std::filesystem::temp_directory_path() / ("ravo-soak-" + std::to_string(getpid()))).string();
    return o;
  }
  std::vector<Object*> cars() const {
    std::vector<Object*> out;
    for (Object* c : spawner->object().children())
      if (!c->isDestroyed() && c->activeSelf()) out.push_back(c);  // parked cars are switched off
    return out;
  }
  void second() {
    for (int i = 0; i < 50; ++i) runGameFrame(*session, 0.02);
  }

  std::optional<GameSession> session;
  TrafficSpawner* spawner = nullptr;
  Object* player = nullptr;
};

TEST_F(TrafficSoak, KeepsTwentyCarsMovingForAMinuteThenFallsToFive) {
  std::map<uint32_t, std::pair<Vec3, int>> lastMoved;  // car id -> where it was, the second it last moved
  int stillLong = 0;  // car-seconds spent by cars standing still for more than 30 s
  for (int s = 1; s <= 60; ++s) {
    second();
    for (Object* c : cars()) {
      ASSERT_GT(c->position().y, -1.0f) << c->name() << " fell through the ground";
      auto [it, fresh] = lastMoved.try_emplace(c->id(), c->position(), s);
      // A queue behind the standing player's car is allowed to wait: its cars are near it.
      const bool queuing = distance(c->position(), player->position()) < 60;
      if (queuing || (!fresh && distance(it->second.first, c->position()) > 0.5f)) it->second = {c->position(), s};
      stillLong += s - it->second.second > 30 ? 1 : 0;
    }
  }
  int near = 0;
  for (Object* c : cars()) near += distance(c->position(), player->position()) <= spawner->keepRadius ? 1 : 0;
  EXPECT_NEAR(near, 20, 2);
  EXPECT_EQ(stillLong, 0) << "car-seconds spent standing longer than half a minute away from the player";
  spawner->setNumberOfVehicles(5);
  for (int s = 0; s < 2; ++s) second();
  EXPECT_EQ(static_cast<int>(cars().size()), 5);
}

}  // namespace
}  // namespace ravo
