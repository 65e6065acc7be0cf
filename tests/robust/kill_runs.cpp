// Kills the game with SIGKILL in the middle of menu use, at random moments, and checks the store
// each time: the file passes sqlite3's PRAGMA integrity_check, the game's store opens it without
// setting it aside, and it holds every write the game acknowledged (a "prefs" event with
// "saved": true) - exactly the writes up to the last acknowledged one, or one more (a write
// that reached the file just before the kill, before its event was written).
//
//   usage: kill_runs GAME MAKE_TEST_PICTURES WORKDIR KILLS [SEED]
// The menu use is a fixed script, so an uninterrupted run first gives the order of the writes.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game_process.h"
#include "platform/prefs/stored_preferences.h"

namespace fs = std::filesystem;
using ravo::test::GameProcess;
using Json = nlohmann::json;

namespace {

// key -> "int:3" / "string:High", as the store holds it
using StoreState = std::map<std::string, std::string>;

struct Write {
  std::string key;
  std::string value;  // as in StoreState
};

// Menu use that writes the store: vehicles, pictures and every setting, many times over.
std::string menuScript(int rounds) {
  const char* steering[] = {"SetirTombol", "SetirTilt", "SetirKiri"};
  const char* graphics[] = {"GraphicLow", "GraphicMedium", "GraphicHigh"};
  const char* traffic[] = {"TrafficHigh", "TrafficLow", "TrafficMedium"};
  std::ostringstream s;
  s << "frames 2\n";
  for (int i = 0; i < rounds; ++i) {
    s << "call /MenuManager:MenuManager " << (i % 5 == 4 ? "PrevCar" : "NextCar") << "\nframes 1\n"
      << "call /MenuManager:MenuManager " << steering[i % 3] << "\n"
      << "call /MenuManager:MenuManager " << graphics[(i / 3) % 3] << "\nframes 1\n"
      << "call /MenuManager:MenuManager " << traffic[(i / 2) % 3] << "\n";
    if (i % 4 == 0)
      s << "call /MenuManager:MenuManager CariGambarBody\npick Camera/paint.png\n"
        << "wait log \"The image has succesfully loaded!\" 0.5\n";
    s << "frames 1\n";
  }
  return s.str();
}

// The store writes the console acknowledged, in order. `unsaved` counts writes told with saved false.
std::vector<Write> acknowledgedWrites(const std::string& output, int& unsaved) {
  std::vector<Write> writes;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("\"kind\":\"prefs\"") == std::string::npos) continue;
    const Json e = Json::parse(line, nullptr, false);
    if (e.is_discarded()) continue;  // the last line, cut by the kill
    if (!e.value("saved", false)) {
      ++unsaved;
      continue;
    }
    writes.push_back({e["key"], e.contains("int") ? "int:" + std::to_string(e["int"].get<int>())
                                                  : "string:" + e["string"].get<std::string>()});
  }
  return writes;
}

StoreState stateAfter(const std::vector<Write>& writes, size_t count) {
  StoreState state;
  for (size_t i = 0; i < count && i < writes.size(); ++i) state[writes[i].key] = writes[i].value;
  return state;
}

// The rows as sqlite3 reads them, from a copy of the files as the kill left them.
StoreState sqliteRows(const fs::path& file) {
  StoreState rows;
  const std::string out = ravo::test::commandOutput(
      "sqlite3 -separator '|' " + ravo::test::shellQuoted(file.string()) + " 'SELECT key, kind, value FROM prefs;' 2>/dev/null");  // no table yet: no rows
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    const size_t a = line.find('|'), b = line.find('|', a + 1);
    rows[line.substr(0, a)] = line.substr(a + 1, b - a - 1) + ":" + line.substr(b + 1);
  }
  return rows;
}

StoreState gameRows(const fs::path& file) {
  ravo::StoredPreferences prefs(file);
  StoreState rows;
  for (const auto& e : prefs.entries())
    rows[e.key] = e.kind == ravo::PreferenceKind::Int ? "int:" + std::to_string(e.intValue) : "string:" + e.stringValue;
  return rows;
}

std::string describe(const StoreState& s) {
  std::string out;
  for (const auto& [k, v] : s) out += " " + k + "=" + v;
  return out.empty() ? " (empty)" : out;
}

struct Run {
  fs::path data;
  std::vector<std::string> argv;
};

Run gameRun(const std::string& game, const fs::path& work, const std::string& name) {
  const fs::path data = work / name;
  fs::remove_all(data);
  return {data, {game, "--headless", "--scene", "GameMenu", "--data-dir", data.string(), "--pictures-dir",
                 (work / "pictures").string(), "--script", (work / "menu_use.txt").string()}};
}

// Checks one killed run's store; returns "" or what is wrong.
std::string checkStore(const fs::path& data, const std::vector<Write>& all, size_t acknowledged) {
  const fs::path file = data / "prefs.sqlite3";
  if (!fs::exists(file)) return acknowledged == 0 ? "" : "no store, yet " + std::to_string(acknowledged) + " writes were acknowledged";
  const fs::path copy = data.string() + "-copy";
  fs::remove_all(copy);
  fs::create_directories(copy);
  for (const char* part : {"", "-wal", "-shm"})
    if (fs::exists(file.string() + part)) fs::copy_file(file.string() + part, copy / ("prefs.sqlite3" + std::string(part)));
  const std::string integrity = ravo::test::commandOutput(
      "sqlite3 " + ravo::test::shellQuoted((copy / "prefs.sqlite3").string()) + " 'PRAGMA integrity_check;'");
  if (integrity != "ok\n") return "integrity_check: " + integrity;
  const StoreState rows = sqliteRows(copy / "prefs.sqlite3");
  const StoreState upTo = stateAfter(all, acknowledged), oneMore = stateAfter(all, acknowledged + 1);
  if (rows != upTo && rows != oneMore)
    return "sqlite3 reads" + describe(rows) + "\n  after " + std::to_string(acknowledged) + " acknowledged writes:" + describe(upTo);
  if (gameRows(file) != rows) return "the game's store reads other values than sqlite3";
  for (const auto& e : fs::directory_iterator(data))
    if (e.path().filename().string().find(".corrupt-") != std::string::npos) return "the game set the store aside as damaged";
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || argc > 6) {
    std::fprintf(stderr, "usage: kill_runs GAME MAKE_TEST_PICTURES WORKDIR KILLS [SEED]\n");
    return 2;
  }
  const std::string game = argv[1];
  const fs::path work = argv[3];
  const int kills = std::stoi(argv[4]);
  const unsigned seed = argc == 6 ? static_cast<unsigned>(std::stoul(argv[5])) : std::random_device{}();
  std::printf("kill_runs: seed %u (replay: kill_runs ... %d %u)\n", seed, kills, seed);
  fs::create_directories(work);
  if (std::system((std::string(argv[2]) + " " + ravo::test::shellQuoted((work / "pictures").string())).c_str()) != 0) return 2;
  std::ofstream(work / "menu_use.txt") << menuScript(500);

  // The whole menu use, uninterrupted: the order of its writes and how long it takes.
  const Run reference = gameRun(game, work, "reference");
  const auto start = std::chrono::steady_clock::now();
  GameProcess whole(reference.argv);
  if (whole.wait() != 0) {
    std::printf("the uninterrupted menu use failed:\n%s\n", whole.output().c_str());
    return 1;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  int unsaved = 0;
  const std::vector<Write> all = acknowledgedWrites(whole.output(), unsaved);
  if (unsaved || all.empty() || gameRows(reference.data / "prefs.sqlite3") != stateAfter(all, all.size())) {
    std::printf("the uninterrupted menu use did not leave what it acknowledged\n");
    return 1;
  }
  std::printf("menu use: %zu store writes in %.2f s\n", all.size(), seconds);

  std::mt19937 random(seed);
  std::uniform_real_distribution<double> moment(0, seconds);
  size_t checked = 0;
  for (int i = 1; i <= kills; ++i) {
    const Run run = gameRun(game, work, "kill");
    const double at = moment(random);
    GameProcess process(run.argv);
    std::this_thread::sleep_for(std::chrono::duration<double>(at));
    process.kill();
    const std::vector<Write> acknowledged = acknowledgedWrites(process.output(), unsaved);
    const std::string fault = unsaved ? "a write was told unsaved" : checkStore(run.data, all, acknowledged.size());
    std::printf("kill %d at %.3f s: %zu writes acknowledged%s%s\n", i, at, acknowledged.size(), fault.empty() ? "" : ": ",
                fault.c_str());
    if (!fault.empty()) {
      std::printf("FAILED (seed %u)\n", seed);
      return 1;
    }
    checked += acknowledged.size();
  }
  std::printf("%d kills survived: every store opened, passed integrity_check and held its %zu acknowledged writes\n",
              kills, checked);
  return 0;
}
