// Headless frame cost of the gameplay scene with 0, 20 and 50 traffic cars, and the traffic
// spawner's own physics-step work alone. The cars drive for 20 s of game time before timing, so
// the count is reached and they are spread over the streets.
#include <benchmark/benchmark.h>

#include <stdexcept>

#include "headless_game.h"
#include "platform/packages/traffic/traffic_spawner.h"

namespace ravo {
namespace {

// The engine's handlers are protected; a derived class may name them for a member pointer.
struct SpawnerHandlers : TrafficSpawner {
  static constexpr auto step = &SpawnerHandlers::onPhysicsStep;
};

struct TrafficWorld : bench::HeadlessGame {
  explicit TrafficWorld(int cars) : HeadlessGame(RAVO_CONTENT_DIR, "GamePlay", "traffic") {
    load();
    spawner = world().findFirst<TrafficSpawner>();
    if (!spawner) throw std::runtime_error("GamePlay has no traffic spawner");
    frame();  // the scene manager applies the stored density on its first frame
    spawner->setNumberOfVehicles(cars);
    for (int i = 0; i < 20 * 60; ++i) frame();
  }
  TrafficSpawner* spawner = nullptr;
};

void GamePlayFrame(benchmark::State& state) {
  TrafficWorld w(static_cast<int>(state.range(0)));
  for (auto _ : state) w.frame();
  state.counters["cars"] = w.spawner->liveVehicles();
}
BENCHMARK(GamePlayFrame)->ArgName("cars")->Arg(0)->Arg(20)->Arg(50)->Unit(benchmark::kMicrosecond);

void SpawnerPhysicsStep(benchmark::State& state) {
  TrafficWorld w(static_cast<int>(state.range(0)));
  for (auto _ : state) (w.spawner->*SpawnerHandlers::step)();
  state.counters["cars"] = w.spawner->liveVehicles();
}
BENCHMARK(SpawnerPhysicsStep)->ArgName("cars")->Arg(20)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ravo
