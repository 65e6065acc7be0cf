// What the helicopter and the boat add to a headless frame: the test helicopter hovering over its
// pad and the test boat cruising in the test harbour (their models, rotors, sounds, rudders,
// spume and bodies), against the same scene with the vehicle switched off. Also the particle
// systems' share: 10 systems of 500 live particles each, simulated as every frame does.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "headless_game.h"
#include "platform/core/register_core_types.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/particles.h"
#include "platform/render/render.h"
#include "vehicles/heli_controller.h"

namespace ravo {
namespace {

struct Vehicle {
  const char* scene;
  const char* path;
};
constexpr Vehicle kVehicles[] = {{"HeliPad", "/Heli"}, {"Harbour", "/Boat"}};

// range(0): which vehicle; range(1): 1 = present and driven, 0 = switched off.
void VehicleFrame(benchmark::State& state) {
  const Vehicle& v = kVehicles[state.range(0)];
  bench::HeadlessGame game(RAVO_VEHICLES_CONTENT, v.scene, "heliboat");
  game.load();
  Object* vehicle = game.world().findByPath(v.path);
  if (Object* sea = game.world().findByPath("/Sea")) sea->setActive(false);
  if (state.range(1) == 0) vehicle->setActive(false);
  if (auto* heli = vehicle->getComponent<HeliController>()) heli->CurEngineForce = 0.9f * heli->MaxEngineForce;
  game.session().input->holdAxis("Vertical", state.range(0) == 0 ? 0.0f : 1.0f);  // hover; full ahead
  for (int i = 0; i < 300; ++i) game.frame();
  for (auto _ : state) game.frame();
  state.SetLabel(std::string(v.path + 1) + (state.range(1) ? " driven" : " switched off"));
}
BENCHMARK(VehicleFrame)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

// 10 systems, each emitting 500 a second for 1 s lives: 500 live particles each in the steady state.
void ParticleFrame(benchmark::State& state) {
  registerCoreTypes();
  registerRenderTypes();
  World world(ProjectSettings{}, Content(std::filesystem::temp_directory_path()));
  ParticleModule particles(world);
  world.addModule(&particles);
  for (int i = 0; i < 10; ++i) {
    Object* o = world.createObject("Fountain");
    o->setPosition({static_cast<float>(i) * 5, 0, 0});
    auto* p = o->addComponent<ParticleSystem>();
    p->rate = 500;
    p->lifetime = 1;
    p->maxParticles = 500;
    p->gravity = 9.81f;
    p->play();
  }
  for (int i = 0; i < 120; ++i) world.runFrame(1.0 / 60);
  size_t live = 0;
  for (auto _ : state) {
    world.runFrame(1.0 / 60);
    live = 0;
    for (const ParticleSystem* p : liveParticleSystems(world)) live += p->particles().size();
  }
  state.counters["particles"] = static_cast<double>(live);
}
BENCHMARK(ParticleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ravo
