// Start-up of the whole game as a player meets it: the process started to its first menu frame,
// and "GameMenu" to the first frame of "GamePlay" (the console's `load`), with the peak resident
// memory of each process. Headless, and in the desktop host when there is a display (make bench
// runs it under Xvfb, with its software renderer). Each iteration is one fresh process on a
// fresh store; the time is wall time, read when the console line arrives.
// Goals: menu in under 1 s, gameplay load under 2 s, under 300 MB resident.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game_process.h"

namespace ravo {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kPatience{60000};

bool hasDisplay() {
  const char* d = std::getenv("DISPLAY");
  return d && *d;
}

fs::path scriptFile(const char* name, const char* text) {
  const fs::path file = fs::temp_directory_path() / ("ravo-bench-" + std::string(name) + ".txt");
  std::ofstream(file) << text;
  return file;
}

std::vector<std::string> gameArgs(bool desktop, const fs::path& script) {
  const fs::path data = fs::temp_directory_path() / "ravo-bench-data";
  fs::remove_all(data);
  std::vector<std::string> args = {RAVO_GAME, "--scene", "GameMenu", "--data-dir", data.string(), "--script", script.string()};
  if (!desktop) args.insert(args.begin() + 1, "--headless");
  return args;
}

double megabytes(long kb) { return static_cast<double>(kb) / 1024.0; }

// Process start to the first menu frame.
void menuFirstFrame(benchmark::State& state) {
  const bool desktop = state.range(0) == 1;
  if (desktop && !hasDisplay()) return state.SkipWithError("no display");
  const fs::path script = scriptFile("menu", "frames 1\nlog \"bench: first menu frame\"\nquit\n");
  long peakKb = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    test::GameProcess game(gameArgs(desktop, script));
    if (!game.waitForText("bench: first menu frame", kPatience)) return state.SkipWithError("no menu frame");
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    game.wait();
    peakKb = std::max(peakKb, game.peakResidentKb());
  }
  state.counters["peak_MB"] = megabytes(peakKb);
}
BENCHMARK(menuFirstFrame)->ArgName("desktop")->Arg(0)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// From a menu frame to the first gameplay frame, through the console's `load GamePlay`.
void gamePlayLoad(benchmark::State& state) {
  const bool desktop = state.range(0) == 1;
  if (desktop && !hasDisplay()) return state.SkipWithError("no display");
  const fs::path script = scriptFile("load", "frames 1\nlog \"bench: loading\"\nframes 1\nload GamePlay\nframes 1\n"
                                             "log \"bench: first gameplay frame\"\nquit\n");
  long peakKb = 0;
  for (auto _ : state) {
    test::GameProcess game(gameArgs(desktop, script));
    if (!game.waitForText("bench: loading", kPatience)) return state.SkipWithError("no menu frame");
    const auto start = Clock::now();
    if (!game.waitForText("bench: first gameplay frame", kPatience)) return state.SkipWithError("GamePlay did not load");
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    game.wait();
    peakKb = std::max(peakKb, game.peakResidentKb());
  }
  state.counters["peak_MB"] = megabytes(peakKb);
}
BENCHMARK(gamePlayLoad)->ArgName("desktop")->Arg(0)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ravo
