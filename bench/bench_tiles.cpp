// Cost growth with the size of the world: the "GamePlay" scene headless, its cities copied side by
// side to 1, 2 and 4 times, with tile streaming (the scene's WorldTiles) and without it (the
// component taken out of a copy of the scene).
//   Frame: one 60 fps frame with the player's car driving slow circles in the first city (a third
//          of the throttle, full lock) and the scene's traffic running; counters give the
//          objects, renderers drawn and tiles on.
//   Sweep: the player carried across the world at 60 m/s (1 m a frame), so tiles keep switching;
//          the mean frame, and the worst one in "worstMs" (not counting the frames where the
//          sweep starts over, 2 km away: a jump, not a drive).
//   Load:  the scene built from its file and its first frame run (the cities generated, the
//          tiles bucketed).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "headless_game.h"
#include "platform/core/log.h"
#include "platform/packages/world/world_tiles.h"

namespace ravo {
namespace {

namespace fs = std::filesystem;

constexpr float kCopySpacing = 2500;  // m along x between copies: wider than the whole world

// The World object's CityWorld, its cities copied `copies` times (shifted along x, without
// finishes), and its WorldTiles kept or taken out.
void scaleWorld(Json& scene, int copies, bool streaming) {
  for (Json& o : scene["objects"]) {
    if (o.value("name", "") != "World") continue;
    Json& components = o["components"];
    Json* cityWorld = nullptr;
    for (Json& c : components)
      if (c["type"] == "CityWorld") cityWorld = &c;
    if (!cityWorld) throw std::runtime_error("GamePlay's World has no CityWorld");
    Json& cities = (*cityWorld)["cities"];
    Json& roads = (*cityWorld)["roads"];
    const Json baseCities = cities, baseRoads = roads;
    const int count = static_cast<int>(baseCities.size());
    for (int copy = 1; copy < copies; ++copy) {
      for (Json city : baseCities) {
        city["name"] = city["name"].get<std::string>() + "_" + std::to_string(copy);
        city["center"][0] = city["center"][0].get<float>() + kCopySpacing * static_cast<float>(copy);
        city.erase("finish");
        cities.push_back(city);
      }
      for (Json road : baseRoads) {
        road["from"] = road["from"].get<int>() + copy * count;
        road["to"] = road["to"].get<int>() + copy * count;
        roads.push_back(road);
      }
    }
    const auto before = components.size();
    if (!streaming) components.erase(std::remove_if(components.begin(), components.end(),
                                                    [](const Json& c) { return c["type"] == "WorldTiles"; }),
                                     components.end());
    if (streaming == (components.size() != before)) throw std::runtime_error("GamePlay's World has no WorldTiles");
    return;
  }
  throw std::runtime_error("GamePlay has no World object");
}

// The game's content copied with the scaled world, in a folder removed at the end.
struct ScaledContent {
  ScaledContent(int copies, bool streaming)
      : root(fs::temp_directory_path() / ("ravo-bench-tiles-" + std::to_string(copies) + (streaming ? "s" : "n"))) {
    fs::remove_all(root);
    fs::create_directories(root);
    fs::copy(RAVO_CONTENT_DIR, root / "content", fs::copy_options::recursive);
    const fs::path scenePath = root / "content" / "scenes" / "GamePlay.json";
    Json scene = Json::parse(std::ifstream(scenePath));
    scaleWorld(scene, copies, streaming);
    std::ofstream(scenePath) << scene.dump();
  }
  ~ScaledContent() { fs::remove_all(root); }
  fs::path root;
};

// A whole headless session on that copy, quiet (the scaled world logs its repeated cities).
struct ScaledGame : ScaledContent, bench::HeadlessGame {
  ScaledGame(int copies, bool streaming)
      : ScaledContent(copies, streaming),
        HeadlessGame(root / "content", "GamePlay", "tiles-data"),
        quiet(addLogSink([](LogLevel, std::string_view) {})) {}
  ~ScaledGame() { removeLogSink(quiet); }
  void load() {
    HeadlessGame::load();
    frame();
  }
  int quiet;
};

void gamePlayFrame(benchmark::State& state, bool streaming) {
  const int copies = static_cast<int>(state.range(0));
  ScaledGame game(copies, streaming);
  game.load();
  game.session().input->holdAxis("Vertical", 0.35f);
  game.session().input->holdAxis("Horizontal", 1.0f);
  for (int i = 0; i < 180; ++i) game.frame();  // traffic spawned, the world settled
  for (auto _ : state) game.frame();
  state.counters["cities"] = 7 * copies;
  state.counters["objects"] = static_cast<double>(game.world().objectCount());
  state.counters["drawn"] = game.session().renderer->stats().visibleRenderers;
  if (auto* tiles = game.world().findFirst<WorldTiles>()) {
    state.counters["tiles"] = tiles->tileCount();
    state.counters["tilesOn"] = tiles->tilesOn();
  }
}

void GamePlayFrameStreaming(benchmark::State& state) { gamePlayFrame(state, true); }
void GamePlayFrameWithoutStreaming(benchmark::State& state) { gamePlayFrame(state, false); }
BENCHMARK(GamePlayFrameStreaming)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK(GamePlayFrameWithoutStreaming)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

void GamePlaySweep(benchmark::State& state) {
  const int copies = static_cast<int>(state.range(0));
  ScaledGame game(copies, true);
  game.load();
  Object* player = game.world().findWithTag("Player");
  if (!player) throw std::runtime_error("GamePlay made no player");
  const Vec3 start = player->position();
  double worst = 0;
  int step = 0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    const bool jump = step % 2000 == 0;
    player->setPosition(start + Vec3{static_cast<float>(step++ % 2000) - 1000.0f, 0, 0});
    game.frame();
    if (!jump) worst = std::max(worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
  }
  state.counters["cities"] = 7 * copies;
  state.counters["worstMs"] = worst * 1000;
}
BENCHMARK(GamePlaySweep)->Arg(1)->Arg(4)->Iterations(4000)->Unit(benchmark::kMicrosecond);

void GamePlayLoad(benchmark::State& state) {
  const int copies = static_cast<int>(state.range(0));
  ScaledGame game(copies, true);
  for (auto _ : state) {
    state.PauseTiming();
    game.world().unloadScene();
    state.ResumeTiming();
    game.load();
  }
  state.counters["cities"] = 7 * copies;
  state.counters["objects"] = static_cast<double>(game.world().objectCount());
}
BENCHMARK(GamePlayLoad)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ravo
