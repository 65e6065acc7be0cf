// Frame cost of the "GamePlay" scene headless while the player really drives, against plain
// Bullet stepping the same world alone.
//
// The player's car follows a route (bench/route_driver.h) round blocks of the first city, out
// onto the country road to the second (tiles streaming as it goes) and on, by the "Horizontal"
// and "Vertical" axes a player's keys or buttons give, with 0 to 50 traffic cars. Nothing is
// timed in the first 61 s of game time (traffic spawned and settled). The benchmark fails when
// the car is stuck, leaves its route or averages under 4 m/s in a timed window.
//
// Two passes, never interleaved, each in kRepetitions fresh games (taken by turns):
// - ours: 600 frames (10 s) timed, each frame's own profile; "bullet" is the time inside
//   Bullet's step of our world, "game" all the rest of our frame.
// - plain: at 60 s a plain Bullet world (bench/bullet_mirror.h) copies every collision object of
//   ours, the player's car as Bullet's raycast vehicle with its tuning. Our game plays on untimed
//   for 11 s while the moves of its kinematic bodies (the traffic), the forces its components put
//   on its dynamic bodies (the boat's buoyancy) and where the player's car is, its speed and
//   steering are kept for every step; then the plain world steps alone through
//   those 11 s, its car driven after ours, the same 0.02 s step, the last 10 s timed: only
//   Bullet's step.
// Figures per 60 fps frame (a frame holds a 50 Hz step five times in six): min and median of the
// repetitions; the ratios are our min over plain min and our median over plain median. By the
// wall clock (ours from the frame's own profile), and cpu_*: the thread's processor time around
// our whole frame and around the plain step, which leaves out the time the shared machine gave
// the core to others.
// range(1) 1 keeps the walkers of the cities (ambient content), 0 leaves them out.
//
// Under `valgrind --tool=callgrind --collect-atstart=no` only the timed frames and plain steps
// are counted, each repetition's pass dumped on its own ("ours", "plain"): instruction counts,
// which stay the same on a loaded machine.
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "bullet_mirror.h"
#include "headless_game.h"
#include "platform/packages/traffic/traffic_spawner.h"
#include "platform/packages/vehicles/vehicle_controller.h"
#include "platform/packages/world/world_tiles.h"
#include "platform/physics/physics_world_internal.h"
#include "platform/physics/rigid_body.h"
#include "route_driver.h"
#include "temp_folder.h"

namespace ravo {
namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 60;          // s
constexpr float kStep = 0.02f;               // s, the game's physics step
constexpr int kWarmFrames = 3600;            // 60 s
constexpr int kLeadFrames = 60;              // 1 s more before timing (the plain copy settles)
constexpr int kTimedFrames = 600;            // 10 s
constexpr int kRepetitions = 5;
constexpr float kPlainFullThrottle = 3000;   // N per rear wheel of the plain car
constexpr float kSlowest = 4;                // m/s, the least mean speed of a timed window
constexpr float kMostDrift = 1;              // m a plain copy of a dynamic body may end from ours

bool gFailed = false;  // a benchmark failed: the program exits with 1

// Seconds of processor time this thread has had: unlike the wall clock, no time while the shared
// machine runs something else on its core (the cost of the caches others leave stays in).
double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The game's content, or a copy in `copies` whose cities have no walkers.
fs::path content(bool ambient, const bench::TempFolder& copies) {
  if (ambient) return RAVO_CONTENT_DIR;
  const fs::path root = copies.path() / "content";
  fs::copy(RAVO_CONTENT_DIR, root, fs::copy_options::recursive);
  Json scene = Json::parse(std::ifstream(root / "scenes" / "GamePlay.json"));
  for (Json& o : scene["objects"])
    if (o.value("name", "") == "World") o["components"][0]["grid"]["walkersPerCity"] = 0;
  std::ofstream(root / "scenes" / "GamePlay.json") << scene.dump();
  return root;
}

struct Drive : bench::HeadlessGame {
  Object* player = nullptr;
  VehicleController* car = nullptr;
  btRigidBody* chassis = nullptr;
  std::optional<bench::RouteDriver> driver;

  Drive(const fs::path& dir, int traffic) : HeadlessGame(dir, "GamePlay", "gameplay") {
    session().prefs->writeString("Setir", "Tombol");  // the on-screen buttons: "Horizontal" steers
    load();
    frame();
    TrafficSpawner* spawner = world().findFirst<TrafficSpawner>();
    if (!spawner) throw std::runtime_error("GamePlay has no traffic spawner");
    spawner->setNumberOfVehicles(traffic);
    player = world().findWithTag("Player");
    car = player ? player->getComponent<VehicleController>() : nullptr;
    RigidBody* body = player ? player->getComponent<RigidBody>() : nullptr;
    if (!car || !body) throw std::runtime_error("GamePlay has no \"Player\" vehicle with a body");
    chassis = bulletBodyOf(physics(), body->id());
    driver.emplace(bench::gameplayRoute(world(), player->position()), *player, *car, body->id());
  }

  PhysicsWorld& physics() { return session().physics->physics(); }

  // One frame driven; true when it held a physics step.
  bool drive() {
    driver->drive(*session().input, physics(), kFrame);
    const double before = world().clock().physicsTime;
    frame();
    return world().clock().physicsTime != before;
  }

  void warm(int frames) {
    for (int i = 0; i < frames; ++i) drive();
  }
};

struct Headway {
  float startedAt = 0;  // m along the route when timing began
  float distance = 0;   // m driven along it while timed
  int tileChanges = 0;  // frames in which the set of tiles switched on changed, while timed
  float speed() const { return distance / (kTimedFrames * kFrame); }
};

void checkDrove(const Headway& h, const char* who) {
  if (h.speed() >= kSlowest) return;
  throw std::runtime_error(std::string(who) + " car drove " + std::to_string(h.distance) +
                           " m in the timed 10 s: it does not really drive");
}

struct Ours {
  double frame = 0, bullet = 0;  // ms a frame, wall clock
  double cpu = 0;                // ms a frame, the thread's processor time
  int objects = 0, pairs = 0;    // at the end
  Headway headway;
};

Ours timeOurs(const fs::path& dir, int traffic) {
  Drive d(dir, traffic);
  d.warm(kWarmFrames + kLeadFrames);
  Ours out;
  out.headway.startedAt = d.driver->progress();
  double total = 0, bullet = 0, cpu = 0;
  const WorldTiles* tiles = d.world().findFirst<WorldTiles>();
  if (!tiles) throw std::runtime_error("GamePlay has no streamed tiles");
  for (int i = 0; i < kTimedFrames; ++i) {
    const int on = tiles->tilesOn();
    d.driver->drive(*d.session().input, d.physics(), kFrame);
    const double before = d.world().clock().physicsTime;
    const double cpuBefore = threadSeconds();
    CALLGRIND_TOGGLE_COLLECT;
    d.frame();
    CALLGRIND_TOGGLE_COLLECT;
    cpu += threadSeconds() - cpuBefore;
    const bool stepped = d.world().clock().physicsTime != before;
    if (tiles->tilesOn() != on) ++out.headway.tileChanges;
    total += d.world().lastFrameProfile().total();
    if (stepped) bullet += static_cast<double>(d.physics().lastSolverMilliseconds()) / 1000;
  }
  CALLGRIND_DUMP_STATS_AT("ours");
  out.headway.distance = d.driver->progress() - out.headway.startedAt;
  checkDrove(out.headway, "our");
  out.frame = total * 1000 / kTimedFrames;
  out.bullet = bullet * 1000 / kTimedFrames;
  out.cpu = cpu * 1000 / kTimedFrames;
  out.objects = bulletWorldOf(d.physics()).getNumCollisionObjects();
  out.pairs = bulletWorldOf(d.physics()).getPairCache()->getNumOverlappingPairs();
  return out;
}

struct Plain {
  double frame = 0;  // ms a frame, wall clock
  double cpu = 0;    // ms a frame, the thread's processor time
  int objects = 0, pairs = 0;  // at the end
  float speed = 0;   // m/s of the plain car, timed steps
};

// One kept step of our game: the traffic's moves and the player's car.
struct KeptStep {
  bench::BulletMirror::Moves moves;
  bench::BulletMirror::Pushes pushes;
  float steer = 0;       // degrees, our car's front wheels
  float speed = 0;       // m/s
  btVector3 at{0, 0, 0};  // our car's centre of mass
  bool timed = false;
};

// The plain car driven after ours: our steering, with a little more to close a gap sideways, and
// its pedals kept to our speed and a little more to close a gap along (the two cars' models
// differ, so the same pedals would soon part them and run the plain car into the traffic).
void follow(bench::PlainVehicle& v, const KeptStep& k) {
  const btTransform& frame = v.vehicle->getRigidBody()->getCenterOfMassTransform();
  const btVector3 forward = frame.getBasis().getColumn(2), right = frame.getBasis().getColumn(0);
  const btVector3 gap = k.at - frame.getOrigin();
  const float wanted = k.speed + std::clamp(0.5f * gap.dot(forward), -3.0f, 3.0f);
  const float speed = v.forwardSpeed();
  const float throttle = std::clamp((wanted - speed) * 0.5f, 0.0f, 1.0f);
  const float brake = speed > wanted + 1 ? std::clamp((speed - wanted) * 0.3f, 0.0f, 1.0f) : 0.0f;
  const float steer = k.steer + std::clamp(3.0f * gap.dot(right), -5.0f, 5.0f);
  v.drive(steer, throttle * kPlainFullThrottle, brake, kStep);
}

// Reads the forces our game put on its dynamic bodies at the start of each of its steps (after
// the components' physics-step handlers, before Bullet integrates).
struct PushReader : btActionInterface {
  const bench::BulletMirror& mirror;
  bench::BulletMirror::Pushes last;
  explicit PushReader(const bench::BulletMirror& m) : mirror(m) {}
  void updateAction(btCollisionWorld*, btScalar) override { last = mirror.pushesNow(); }
  void debugDraw(btIDebugDraw*) override {}
};

Plain timePlain(const fs::path& dir, int traffic) {
  Drive d(dir, traffic);
  d.warm(kWarmFrames);
  bench::BulletMirror mirror(bulletWorldOf(d.physics()));
  mirror.addVehicle(d.chassis, d.car->tuning);
  mirror.sync();
  mirror.standAlone();
  std::vector<KeptStep> kept;
  PushReader pushes(mirror);
  addStepAction(d.physics(), &pushes);
  for (int i = 0; i < kLeadFrames + kTimedFrames; ++i) {
    if (!d.drive()) continue;
    kept.push_back({mirror.kinematicMoves(), std::move(pushes.last), d.car->steeringAngle(), d.car->forwardSpeed(),
                    d.chassis->getCenterOfMassPosition(), i >= kLeadFrames});
  }
  removeStepAction(d.physics(), &pushes);
  bench::PlainVehicle* v = mirror.vehicle(d.chassis);
  if (!v) throw std::runtime_error("the plain world has no player's car");
  double total = 0, cpu = 0;
  btVector3 from{0, 0, 0};
  for (const KeptStep& k : kept) {
    mirror.replay(k.moves);
    mirror.push(k.pushes);
    follow(*v, k);
    if (!k.timed) {
      mirror.step(kStep);
      from = v->vehicle->getRigidBody()->getCenterOfMassPosition();
      continue;
    }
    const double cpuBefore = threadSeconds();
    const auto start = std::chrono::steady_clock::now();
    CALLGRIND_TOGGLE_COLLECT;
    mirror.step(kStep);
    CALLGRIND_TOGGLE_COLLECT;
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu += threadSeconds() - cpuBefore;
  }
  CALLGRIND_DUMP_STATS_AT("plain");
  Plain out;
  out.frame = total * 1000 / kTimedFrames;
  out.cpu = cpu * 1000 / kTimedFrames;
  out.objects = mirror.objectCount();
  out.pairs = mirror.world().getPairCache()->getNumOverlappingPairs();
  const btVector3 moved = v->vehicle->getRigidBody()->getCenterOfMassPosition() - from;
  out.speed = std::sqrt(moved.x() * moved.x() + moved.z() * moved.z()) / (kTimedFrames * kFrame);
  if (out.speed < kSlowest) throw std::runtime_error("the plain car averaged " + std::to_string(out.speed) + " m/s");
  if (const float drift = mirror.farthestDrift(); drift > kMostDrift)
    throw std::runtime_error("a dynamic body of the plain world ended " + std::to_string(drift) + " m from ours");
  return out;
}

double minOf(std::vector<double> v) { return *std::min_element(v.begin(), v.end()); }
double medianOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void gameplayFrame(benchmark::State& state) {
  const int traffic = static_cast<int>(state.range(0));
  for (auto _ : state) {
    try {
      const bench::TempFolder copies("ravo-bench-gameplay");  // this run's own, gone at the end
      const fs::path dir = content(state.range(1) != 0, copies);
      std::vector<double> frame, bullet, game, plain, cpu, plainCpu;
      std::vector<Ours> ours;
      std::vector<Plain> plains;
      for (int r = 0; r < kRepetitions; ++r) {  // by turns, so a change in the machine's load hits both
        ours.push_back(timeOurs(dir, traffic));
        plains.push_back(timePlain(dir, traffic));
      }
      for (const Ours& o : ours) {
        frame.push_back(o.frame);
        bullet.push_back(o.bullet);
        game.push_back(o.frame - o.bullet);
        cpu.push_back(o.cpu);
      }
      for (const Plain& p : plains) {
        plain.push_back(p.frame);
        plainCpu.push_back(p.cpu);
      }
      state.SetIterationTime(medianOf(frame) / 1000);
      state.counters["frame_min"] = minOf(frame);
      state.counters["frame_med"] = medianOf(frame);
      state.counters["bullet_med"] = medianOf(bullet);
      state.counters["game_min"] = minOf(game);
      state.counters["game_med"] = medianOf(game);
      state.counters["plain_min"] = minOf(plain);
      state.counters["plain_med"] = medianOf(plain);
      state.counters["ratio_min"] = minOf(frame) / minOf(plain);
      state.counters["ratio_med"] = medianOf(frame) / medianOf(plain);
      state.counters["cpu_frame_med"] = medianOf(cpu);
      state.counters["cpu_plain_med"] = medianOf(plainCpu);
      state.counters["cpu_ratio_min"] = minOf(cpu) / minOf(plainCpu);
      state.counters["cpu_ratio_med"] = medianOf(cpu) / medianOf(plainCpu);
      state.counters["objects"] = ours.front().objects;
      state.counters["plain_objects"] = plains.front().objects;
      state.counters["pairs"] = ours.front().pairs;
      state.counters["plain_pairs"] = plains.front().pairs;
      state.counters["route_m"] = ours.front().headway.startedAt;  // where timing began
      state.counters["speed"] = ours.front().headway.speed();
      state.counters["tile_changes"] = ours.front().headway.tileChanges;
      state.counters["plain_speed"] = plains.front().speed;
    } catch (const std::exception& e) {
      gFailed = true;
      std::fprintf(stderr, "bench_gameplay: FAILED: %s\n", e.what());
      state.SkipWithError(e.what());
      break;
    }
  }
}
BENCHMARK(gameplayFrame)
    ->ArgNames({"traffic", "ambient"})
    ->Args({0, 0})
    ->Args({10, 0})
    ->Args({20, 0})
    ->Args({50, 0})
    ->Args({20, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ravo

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return ravo::gFailed ? 1 : 0;
}
