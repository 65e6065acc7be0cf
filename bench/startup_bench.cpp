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

// Each iteration a fresh process running `script`: the time from the console line `from`
// (process start when null) to the line `to`, and the peak resident memory of the processes.
void timeGame(benchmark::State& state, const fs::path& script, const char* from, const char* to) {
  const bool desktop = state.range(0) == 1;
  if (desktop && !hasDisplay()) return state.SkipWithError("no display");
  long peakKb = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    test::GameProcess game(gameArgs(desktop, script));
    if (from) {
      if (!game.waitForText(from, kPatience)) return state.SkipWithError("the game never printed the first line awaited");
      start = Clock::now();
    }
    if (!game.waitForText(to, kPatience)) return state.SkipWithError("the game never printed the last line awaited");
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    game.wait();
    peakKb = std::max(peakKb, game.peakResidentKb());
  }
  state.counters["peak_MB"] = megabytes(peakKb);
}

// Process start to the first menu frame.
void menuFirstFrame(benchmark::State& state) {
  timeGame(state, scriptFile("menu", "frames 1\nlog \"bench: first menu frame\"\nquit\n"), nullptr,
           "bench: first menu frame");
}
BENCHMARK(menuFirstFrame)->ArgName("desktop")->Arg(0)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// From a menu frame to the first gameplay frame, through the console's `load GamePlay`.
void gamePlayLoad(benchmark::State& state) {
  timeGame(state,
           scriptFile("load", "frames 1\nlog \"bench: loading\"\nframes 1\nload GamePlay\nframes 1\n"
                              "log \"bench: first gameplay frame\"\nquit\n"),
           "bench: loading", "bench: first gameplay frame");
}
BENCHMARK(gamePlayLoad)->ArgName("desktop")->Arg(0)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ravo
