// Console dispatch: one script line split into words and run through a command table as full as
// the game's (30 commands), the handler doing nothing, so the figure is the console's own cost.
#include <benchmark/benchmark.h>

#include "platform/core/command_table.h"

namespace {

ravo::CommandTable gameSizedTable() {
  ravo::CommandTable table;
  for (const char* name : {"ad", "axis", "call", "click", "engine", "expect", "find", "frames", "get", "gui",
                           "hash", "help", "key", "load", "log", "pick", "place", "pointer", "prefs", "quality",
                           "quit", "rect", "scene", "screenshot", "seconds", "set", "stats", "tilt", "tree", "wait"})
    table.add(name, name, [](const ravo::ConsoleArgs& a) { return nlohmann::json(a.count()); });
  return table;
}

void DispatchOneLine(benchmark::State& state) {
  const ravo::CommandTable table = gameSizedTable();
  for (auto _ : state) benchmark::DoNotOptimize(table.run(ravo::ConsoleArgs::split("set /Car:Mobil.speed 12.5")));
}
BENCHMARK(DispatchOneLine)->Unit(benchmark::kNanosecond);

void DispatchAUsageError(benchmark::State& state) {
  ravo::CommandTable table = gameSizedTable();
  table.add("bad", "bad WORD", [](const ravo::ConsoleArgs&) -> nlohmann::json { throw ravo::UsageError("no word"); });
  for (auto _ : state) {
    try {
      table.run(ravo::ConsoleArgs::split("bad"));
    } catch (const ravo::UsageError& e) {
      benchmark::DoNotOptimize(e.usage().size());
    }
  }
}
BENCHMARK(DispatchAUsageError)->Unit(benchmark::kNanosecond);

}  // namespace
