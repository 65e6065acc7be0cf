// Frame cost of the "GamePlay" scene headless, with 0 to 50 traffic vehicles, while the player's
// car drives slow circles south of city 1 (full lock, a third of the throttle, button steering).
//
// Each frame is split into the engine's phases; "bullet" is the time inside Bullet's own step of
// our world and "game" everything else the frame did. "plain" is the same world stepped by Bullet
// alone: a plain Bullet world built here holding a copy of every collision object of ours (the
// same shapes, bodies, filters and sleep states, synced before each of its steps, untimed), the
// player's car as Bullet's raycast vehicle with its tuning, the same 0.02 s step. "ratio" is our
// whole frame over that plain step. All figures in milliseconds per 60 fps frame; the benchmark's
// own time is our frame alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>

#include "bullet_mirror.h"
#include "headless_game.h"
#include "platform/packages/traffic/traffic_spawner.h"
#include "platform/packages/vehicles/vehicle_controller.h"
#include "platform/physics/physics_world_internal.h"
#include "platform/physics/rigid_body.h"

namespace ravo {
namespace {

constexpr float kStep = 0.02f;            // s, the game's physics step
constexpr float kPlainFullThrottle = 3000.0f;  // N per rear wheel of the plain car

struct GameplayWorld : bench::HeadlessGame {
  VehicleController* car = nullptr;
  btRigidBody* chassis = nullptr;

  explicit GameplayWorld(int traffic) : HeadlessGame(RAVO_CONTENT_DIR, "GamePlay", "gameplay") {
    session().prefs->writeString("Setir", "Tombol");
    load();
    frame();
    Object* spawner = world().findByPath("/Traffic");
    if (!spawner || !spawner->getComponent<TrafficSpawner>()) throw std::runtime_error("GamePlay has no /Traffic spawner");
    spawner->getComponent<TrafficSpawner>()->numberOfVehicles = traffic;
    Object* player = world().findWithTag("Player");
    car = player ? player->getComponent<VehicleController>() : nullptr;
    RigidBody* body = player ? player->getComponent<RigidBody>() : nullptr;
    if (!car || !body) throw std::runtime_error("GamePlay has no \"Player\" vehicle with a body");
    chassis = bulletBodyOf(physics(), body->id());
    session().input->holdAxis("Vertical", 0.35f);
    session().input->holdAxis("Horizontal", 1.0f);
    for (int i = 0; i < 600; ++i) frame();  // traffic spawned and settled
  }

  PhysicsWorld& physics() { return session().physics->physics(); }
};

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void gameplayFrame(benchmark::State& state) {
  GameplayWorld w(static_cast<int>(state.range(0)));
  bench::BulletMirror mirror(bulletWorldOf(w.physics()));
  mirror.addVehicle(w.chassis, w.car->tuning);
  FrameProfile sum;
  double bullet = 0, plain = 0;
  int64_t steps = 0;
  for (auto _ : state) {
    const double physicsTimeBefore = w.world().clock().physicsTime;
    w.frame();
    const FrameProfile& p = w.world().lastFrameProfile();
    state.SetIterationTime(p.total());
    sum.physics += p.physics;
    sum.components += p.components;
    sum.animators += p.animators;
    sum.afterUpdates += p.afterUpdates;
    sum.render += p.render;
    sum.wake += p.wake;
    sum.endOfFrame += p.endOfFrame;
    // A frame at 60 Hz holds zero or one 50 Hz step (its physics phase runs either way); the
    // last step's figure is this frame's.
    if (w.world().clock().physicsTime == physicsTimeBefore) continue;
    ++steps;
    bullet += static_cast<double>(w.physics().lastSolverMilliseconds()) / 1000;
    mirror.sync();
    if (bench::PlainVehicle* v = mirror.vehicle(w.chassis)) v->drive(w.car->steeringAngle(), w.car->controls.throttle * kPlainFullThrottle);
    const auto start = std::chrono::steady_clock::now();
    mirror.step(kStep);
    plain += seconds(std::chrono::steady_clock::now() - start);
  }
  const double frames = static_cast<double>(state.iterations());
  const auto ms = [frames](double s) { return benchmark::Counter(s * 1000 / frames); };
  state.counters["physics"] = ms(sum.physics);
  state.counters["components"] = ms(sum.components);
  state.counters["animators"] = ms(sum.animators);
  state.counters["cameras"] = ms(sum.afterUpdates);
  state.counters["ui_render"] = ms(sum.render);
  state.counters["bullet"] = ms(bullet);
  state.counters["game"] = ms(sum.total() - bullet);
  state.counters["plain"] = ms(plain);
  state.counters["ratio"] = plain > 0 ? sum.total() / plain : 0;
  state.counters["objects"] = mirror.objectCount();
  state.counters["steps"] = benchmark::Counter(static_cast<double>(steps) / frames);  // a frame, 50/60 at 60 fps
}
BENCHMARK(gameplayFrame)->ArgName("traffic")->Arg(0)->Arg(10)->Arg(20)->Arg(50)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ravo
