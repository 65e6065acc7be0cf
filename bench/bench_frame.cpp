// Frame cost of the engine core: 10,000 objects with one per-frame component each, and the
// build of a 2,000-object scene.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "platform/core/register_core_types.h"
#include "platform/core/spinner.h"
#include "platform/core/world.h"

namespace {

// Builds each World and its contents before the timed loop, so the figures cover just the repeated
// call: a 1/60 s frame, a tag lookup or a scene load. Core types are registered before the World
// is constructed, here and in the two benchmarks that build their own. The Spinner and
// empty-object runs share an object count, so the gap between them is roughly the price of the
// components.
ravo::World makeWorld() {
  ravo::registerCoreTypes();
  return ravo::World(ravo::ProjectSettings{}, ravo::Content(std::filesystem::temp_directory_path()));
}

void FrameOf10000Spinners(benchmark::State& state) {
  ravo::World world = makeWorld();
  for (int i = 0; i < 10000; ++i) {
    ravo::Object* o = world.createObject("Spinner" + std::to_string(i));
    // A grid 100 wide: object 1234 stands at x 34, z 12.
    o->setPosition({static_cast<float>(i % 100), 0, static_cast<float>(i / 100)});
    o->addComponent<ravo::Spinner>();
  }
  world.runFrame(1.0 / 60);  // first frame: before-first-frame calls
  for (auto _ : state) world.runFrame(1.0 / 60);
  state.counters["objects"] = 10000;
  // Makes the reported rate objects per second rather than frames per second.
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(FrameOf10000Spinners)->Unit(benchmark::kMicrosecond);

void EmptyFrameOf10000Objects(benchmark::State& state) {
  ravo::World world = makeWorld();
  for (int i = 0; i < 10000; ++i) world.createObject("Object" + std::to_string(i));
  for (auto _ : state) world.runFrame(1.0 / 60);
}
BENCHMARK(EmptyFrameOf10000Objects)->Unit(benchmark::kMicrosecond);

// The vehicle camera looks the "Player" tag up every frame.
void FindTagAmong10000Objects(benchmark::State& state) {
  ravo::ProjectSettings project;
  project.tags = {"Untagged", "Player", "Flesh"};
  ravo::registerCoreTypes();
  ravo::World world(project, ravo::Content(std::filesystem::temp_directory_path()));
  // Multiples of 3 get "Flesh" (3,334 objects), the other 6,666 "Untagged".
  for (int i = 0; i < 10000; ++i) world.createObject("Object" + std::to_string(i))->setTag(i % 3 ? "Untagged" : "Flesh");
  // The sole match is created last, so a search in creation order would pass all the others first.
  world.createObject("Car")->setTag("Player");
  for (auto _ : state) benchmark::DoNotOptimize(world.findWithTag("Player"));
}
BENCHMARK(FindTagAmong10000Objects);

void LoadSceneOf2000Objects(benchmark::State& state) {
  const auto root = std::filesystem::temp_directory_path() / "ravo-bench-content";
  std::filesystem::create_directories(root / "scenes");
  {
    // The inner block closes the stream, flushing the file to disk before loadScene reads it.
    std::ofstream out(root / "scenes" / "Big.json");
    out << R"({"objects": [)";
    for (int i = 0; i < 2000; ++i)
      out << (i ? "," : "") << R"({"name": "O)" << i << R"(", "transform": {"position": [)" << i
          << R"(, 0, 0]}, "components": [{"type": "Spinner", "degreesPerSecond": [0, 10, 0]}]})";
    out << "]}";
  }
  ravo::registerCoreTypes();
  ravo::World world(ravo::ProjectSettings{}, ravo::Content(root));
  // The same World takes every load, so later passes include whatever loadScene does with the
  // previous pass's objects.
  for (auto _ : state) benchmark::DoNotOptimize(world.loadScene("Big"));
}
BENCHMARK(LoadSceneOf2000Objects)->Unit(benchmark::kMillisecond);

}  // namespace
