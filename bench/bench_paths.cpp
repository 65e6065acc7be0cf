// Headless cost of ambient aircraft: 50 aircraft on looping Bezier paths of 6 nodes, each frame.
// "bare" aircraft are one object; "parts" aircraft carry 15 child objects, as the Airliner
// template does, so each move also invalidates its parts' cached placements. Reported: the whole
// frame (World::runFrame) and the per-frame handlers' share of it (the paths' own work).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "paths/airplane_node.h"
#include "paths/airplane_path.h"
#include "paths/register_paths_types.h"
#include "platform/core/register_core_types.h"
#include "platform/core/world.h"

namespace ravo {
namespace {

constexpr int kNodes = 6;
constexpr int kParts = 15;

World makeWorld() {
  registerCoreTypes();
  registerPathsTypes();
  return World(ProjectSettings{}, Content(std::filesystem::temp_directory_path()));
}

// A circuit of radius 300 m to 500 m at 100 m to 200 m, each aircraft on its own.
void addAircraft(World& world, int i, int parts) {
  Object* root = world.createObject("Route " + std::to_string(i));
  root->setPosition({static_cast<float>(i % 10) * 1000, 0, static_cast<float>(i / 10) * 1000});
  auto* path = root->addComponent<AirplanePath>();
  path->speed = 60 + static_cast<float>(i % 5) * 10;
  const float radius = 300 + static_cast<float>(i % 3) * 100;
  for (int k = 0; k < kNodes; ++k) {
    const float a = 2 * kPi * static_cast<float>(k) / kNodes;
    Object* node = world.createObject("Node " + std::to_string(k + 1), root);
    node->setLocalPosition({radius * std::sin(a), 100 + static_cast<float>(k % 2) * 100, radius * std::cos(a)});
    auto* n = node->addComponent<AirplaneNode>();
    n->tangentStrength = 0.6f;
    path->nodes.emplace_back(n);
  }
  Object* plane = world.createObject("Aircraft", root);
  for (int p = 0; p < parts; ++p) world.createObject("Part", plane)->setLocalPosition({0, 0, static_cast<float>(p)});
  path->plane = plane;
}

void AircraftFrame(benchmark::State& state) {
  World world = makeWorld();
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) addAircraft(world, i, static_cast<int>(state.range(1)));
  for (int i = 0; i < 120; ++i) world.runFrame(1.0 / 60);  // started and spread round their circuits
  double handlers = 0;
  for (auto _ : state) {
    world.runFrame(1.0 / 60);
    handlers += world.lastFrameProfile().components;
  }
  state.counters["aircraft"] = count;
  state.counters["handlers_us"] = benchmark::Counter(handlers * 1e6 / static_cast<double>(state.iterations()));
}
BENCHMARK(AircraftFrame)->ArgNames({"aircraft", "parts"})->Args({0, 0})->Args({50, 0})->Args({50, kParts})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ravo
