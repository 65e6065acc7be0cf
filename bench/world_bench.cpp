// The gameplay world: the time to load "GamePlay" and run its first frame, and the headless
// frame cost with 0, 10 and 20 traffic cars, with the player in the middle of a city or on a
// country road, with and without the city life (parked cars and walkers).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "headless_game.h"
#include "platform/packages/traffic/traffic_spawner.h"

namespace ravo {
namespace {

namespace fs = std::filesystem;

// A copy of the game's content whose world has no parked cars and no walkers.
fs::path contentWithoutCityLife() {
  const fs::path root = fs::temp_directory_path() / "ravo-bench-world-content";
  fs::remove_all(root);
  fs::copy(RAVO_CONTENT_DIR, root, fs::copy_options::recursive);
  Json scene = Json::parse(std::ifstream(root / "scenes" / "GamePlay.json"));
  for (Json& o : scene["objects"])
    if (o.value("name", "") == "World") {
      o["components"][0]["grid"]["parkedShare"] = 0;
      o["components"][0]["grid"]["walkersPerCity"] = 0;
    }
  std::ofstream(root / "scenes" / "GamePlay.json") << scene.dump();
  return root;
}

struct GamePlayWorld : bench::HeadlessGame {
  explicit GamePlayWorld(bool cityLife)
      : HeadlessGame(cityLife ? fs::path(RAVO_CONTENT_DIR) : contentWithoutCityLife(), "GamePlay", "world") {}
};

void loadGamePlay(benchmark::State& state) {
  GamePlayWorld w(true);
  for (auto _ : state) {
    w.load();
    w.frame();
    state.PauseTiming();
    w.world().unloadScene();
    state.ResumeTiming();
  }
}
BENCHMARK(loadGamePlay)->Unit(benchmark::kMillisecond);

struct Spot {
  Vec3 position;
  float heading;  // degrees
};
const Spot kSpots[] = {
    {{0, 1.2f, 612}, 0},           // the first city's middle street, by its finish
    {{598.8f, 1.2f, 150}, 155.2f}, // the country road between the second and third cities
};

// range(0): traffic cars; range(1): 0 city, 1 country road; range(2): city life 1 on, 0 off.
void gamePlayFrame(benchmark::State& state) {
  GamePlayWorld w(state.range(2) != 0);
  w.load();
  const Spot& spot = kSpots[state.range(1)];
  w.world().findByPath("/Hatchback")->setPositionAndRotation(spot.position, Quat::fromEuler({0, spot.heading, 0}));
  w.world().findFirst<TrafficSpawner>()->setNumberOfVehicles(static_cast<int>(state.range(0)));
  for (int i = 0; i < 300; ++i) w.frame();  // the fade over, the traffic spawned
  for (auto _ : state) w.frame();
  state.counters["traffic"] = w.world().findFirst<TrafficSpawner>()->liveVehicles();
}
BENCHMARK(gamePlayFrame)
    ->ArgNames({"traffic", "road", "life"})
    ->ArgsProduct({{0, 10, 20}, {0, 1}, {1}})
    ->Args({20, 0, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ravo
