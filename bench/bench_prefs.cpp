// Stored preferences: the in-memory read the game does every physics step, compared with asking
// SQLite for the same value, and the cost of a write-through write (mean, 99.9th percentile and
// worst case, since a write happens on the game's main thread).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/prefs/stored_preferences.h"

namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 13> gameKeys = {
    "CarID", "FirstRun", "Car0", "Kota", "Setir", "Graphic", "Traffic",
    "Gambar0", "Gambar1", "Gambar2", "Gambar3", "Gambar4", "Gambar5"};

// A temporary folder with a preferences file holding the game's keys; removed afterwards.
class GameFile {
 public:
  GameFile() {
    std::string pattern = (fs::temp_directory_path() / "ravo-prefs-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    ravo::StoredPreferences prefs(file());
    prefs.writeInt("CarID", 2);
    prefs.writeInt("FirstRun", 0);
    prefs.writeInt("Car0", 1);
    prefs.writeString("Kota", "Jakarta");
    prefs.writeInt("Setir", 1);
    prefs.writeInt("Graphic", 2);
    prefs.writeInt("Traffic", 1);
    for (int i = 0; i < 6; ++i) {
      prefs.writeString("Gambar" + std::to_string(i), picturePath(i));
    }
  }
  ~GameFile() {
    std::error_code error;
    fs::remove_all(folder_, error);
  }
  GameFile(const GameFile&) = delete;
  GameFile& operator=(const GameFile&) = delete;

  fs::path file() const { return folder_ / "prefs.sqlite3"; }
  static std::string picturePath(int i) {
    return "/home/player/.local/share/ravo-drive/pictures/gambar" + std::to_string(i) + ".png";
  }

 private:
  fs::path folder_;
};

void BM_ReadStringFromStore(benchmark::State& state) {
  GameFile game;
  ravo::StoredPreferences prefs(game.file());
  std::size_t next = 0;
  for (auto _ : state) {
    const std::string& value = prefs.readString(gameKeys[next]);
    benchmark::DoNotOptimize(value.data());
    next = next + 1 == gameKeys.size() ? 0 : next + 1;
  }
}
BENCHMARK(BM_ReadStringFromStore);

// The same reads as one prepared SELECT each, on the same file while the store has it open.
void BM_ReadStringFromSqlite(benchmark::State& state) {
  GameFile game;
  ravo::StoredPreferences prefs(game.file());
  sqlite3* db = nullptr;
  sqlite3_open_v2(game.file().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* select = nullptr;
  if (sqlite3_prepare_v3(db, "SELECT value FROM prefs WHERE key=?", -1, SQLITE_PREPARE_PERSISTENT, &select, nullptr) !=
      SQLITE_OK) {
    state.SkipWithError(sqlite3_errmsg(db));
  }
  std::size_t next = 0;
  for (auto _ : state) {
    const std::string_view key = gameKeys[next];
    sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), nullptr);
    if (sqlite3_step(select) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_text(select, 0));
      benchmark::DoNotOptimize(sqlite3_column_bytes(select, 0));
    }
    sqlite3_reset(select);
    next = next + 1 == gameKeys.size() ? 0 : next + 1;
  }
  sqlite3_finalize(select);
  sqlite3_close(db);
}
BENCHMARK(BM_ReadStringFromSqlite);

// Times each call separately: the reported time is the mean; the counters add the tail.
template <typename Write>
void timeWrites(benchmark::State& state, Write write, std::chrono::microseconds pause) {
  std::vector<double> micros;
  micros.reserve(1 << 20);
  std::size_t i = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    write(i++);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
    micros.push_back(took.count() * 1e6);
    if (pause.count() > 0) std::this_thread::sleep_for(pause);  // not timed
  }
  std::sort(micros.begin(), micros.end());
  const auto percentile = [&micros](double p) {
    return micros[std::min(micros.size() - 1, static_cast<std::size_t>(p * static_cast<double>(micros.size())))];
  };
  state.counters["p50_us"] = percentile(0.5);
  state.counters["p99.9_us"] = percentile(0.999);
  state.counters["max_us"] = micros.back();
}

void BM_WriteInt(benchmark::State& state) {
  GameFile game;
  ravo::StoredPreferences prefs(game.file());
  timeWrites(state, [&prefs](std::size_t i) { prefs.writeInt("CarID", static_cast<int32_t>(i)); },
             std::chrono::microseconds(0));
}
BENCHMARK(BM_WriteInt)->UseManualTime()->MinTime(6.0);

void BM_WriteString(benchmark::State& state) {
  GameFile game;
  ravo::StoredPreferences prefs(game.file());
  std::string value = GameFile::picturePath(0);
  timeWrites(state,
             [&](std::size_t i) {
               value.back() = static_cast<char>('a' + i % 26);
               prefs.writeString(gameKeys[7 + i % 6], value);
             },
             std::chrono::microseconds(0));
}
BENCHMARK(BM_WriteString)->UseManualTime()->MinTime(6.0);

// Writes spread out as in play (one every 4 ms), so checkpoints run between them.
void BM_WriteIntSpreadOut(benchmark::State& state) {
  GameFile game;
  ravo::StoredPreferences prefs(game.file());
  timeWrites(state, [&prefs](std::size_t i) { prefs.writeInt(gameKeys[i % 7], static_cast<int32_t>(i)); },
             std::chrono::microseconds(4000));
}
BENCHMARK(BM_WriteIntSpreadOut)->UseManualTime()->Iterations(2000);

}  // namespace
