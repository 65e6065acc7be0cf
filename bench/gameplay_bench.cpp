// Frame cost of the "GamePlay" scene headless, with 0 to 50 traffic vehicles, while the player's
// car drives slow circles south of city 1 (full lock, a third of the throttle, button steering).
// Each frame is split into the engine's phases; "bullet" is the time inside Bullet's own step
// and "game" everything else the frame did, in milliseconds per frame.
#include <benchmark/benchmark.h>

#include <stdexcept>

#include "headless_game.h"
#include "platform/packages/traffic_spawner.h"
#include "platform/physics/physics_world.h"

namespace ravo {
namespace {

struct GameplayWorld : bench::HeadlessGame {
  explicit GameplayWorld(int traffic) : HeadlessGame(RAVO_CONTENT_DIR, "GamePlay", "gameplay") {
    session().prefs->writeString("Setir", "Tombol");
    load();
    frame();
    Object* spawner = world().findByPath("/Traffic");
    if (!spawner || !spawner->getComponent<TrafficSpawner>()) throw std::runtime_error("GamePlay has no /Traffic spawner");
    spawner->getComponent<TrafficSpawner>()->numberOfVehicles = traffic;
    session().input->holdAxis("Vertical", 0.35f);
    session().input->holdAxis("Horizontal", 1.0f);
    for (int i = 0; i < 600; ++i) frame();  // traffic spawned and settled
  }
};

void gameplayFrame(benchmark::State& state) {
  GameplayWorld w(static_cast<int>(state.range(0)));
  FrameProfile sum;
  double bullet = 0;
  for (auto _ : state) {
    w.frame();
    const FrameProfile& p = w.world().lastFrameProfile();
    sum.physics += p.physics;
    sum.components += p.components;
    sum.animators += p.animators;
    sum.afterUpdates += p.afterUpdates;
    sum.render += p.render;
    sum.wake += p.wake;
    sum.endOfFrame += p.endOfFrame;
    // A frame at 60 Hz holds zero or one 50 Hz step; the last step's figure is this frame's.
    if (p.physics > 0) bullet += static_cast<double>(w.session().physics->physics().lastSolverMilliseconds()) / 1000;
  }
  const double frames = static_cast<double>(state.iterations());
  const auto ms = [frames](double seconds) { return benchmark::Counter(seconds * 1000 / frames); };
  state.counters["physics"] = ms(sum.physics);
  state.counters["components"] = ms(sum.components);
  state.counters["animators"] = ms(sum.animators);
  state.counters["cameras"] = ms(sum.afterUpdates);
  state.counters["ui_render"] = ms(sum.render);
  state.counters["bullet"] = ms(bullet);
  state.counters["game"] = ms(sum.total() - bullet);
}
BENCHMARK(gameplayFrame)->ArgName("traffic")->Arg(0)->Arg(10)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ravo
