// How long the render notions take: generating meshes and counting what each camera draws.
#include <benchmark/benchmark.h>

#include "platform/render/render.h"
#include "support/temp_content.h"

namespace ravo {
namespace {

void generateSphere(benchmark::State& state) {
  MeshDesc d;
  d.shape = MeshShape::Sphere;
  d.segments = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(generateMesh(d));
}
BENCHMARK(generateSphere)->Arg(16)->Arg(64);

void generateRoad(benchmark::State& state) {
  MeshDesc d;
  d.shape = MeshShape::RoadStrip;
  d.size = {7, 0, 0};
  // Path points lie 2 m apart along z and sway up to 50 m to either side, so the strip has bends
  // to follow; 1000 points reach z = 1998.
  for (int i = 0; i < state.range(0); ++i) d.path.push_back({std::sin(i * 0.01f) * 50, 0, i * 2.0f});
  for (auto _ : state) benchmark::DoNotOptimize(generateMesh(d));
}
BENCHMARK(generateRoad)->Arg(1000);

void countFrameOfManyRenderers(benchmark::State& state) {
  registerRenderTypes();
  test::TempContent content;
  World world(content.project(), Content(content.root()));
  world.createObject("Camera")->addComponent<Camera>();
  for (int i = 0; i < state.range(0); ++i) {
    Object* o = world.createObject("Box");
    // Rows of 50 boxes, 10 m apart both ways; the integer division picks the row, so box 123
    // stands at x = 230, z = 20.
    o->setPosition({static_cast<float>(i % 50) * 10, 0, static_cast<float>(i / 50) * 10});
    o->addComponent<MeshRenderer>();
  }
  world.runFrame(1.0f / 60);  // wakes the components
  // No frame runs inside the loop, so the time is that of counting alone, over an unchanging
  // scene.
  for (auto _ : state) benchmark::DoNotOptimize(countFrame(world));
}
BENCHMARK(countFrameOfManyRenderers)->Arg(2000);

}  // namespace
}  // namespace ravo
