// HeadlessGame: a whole headless game session for the benchmarks, on a content folder and a
// fresh data folder of its own (made by mkdtemp, so games side by side never share one; removed
// at the end). frame() runs one 60 fps frame with
// its input, as the headless host does.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/game_setup.h"
#include "temp_folder.h"

namespace ravo::bench {

class HeadlessGame {
 public:
  // `scene` is the session's scene, loaded by load(); `name` begins the data folder's name
  // (under the temporary folder). The session starts with no scene loaded.
  HeadlessGame(const std::filesystem::path& contentDir, std::string scene, const std::string& name);
  ~HeadlessGame();
  HeadlessGame(const HeadlessGame&) = delete;
  HeadlessGame& operator=(const HeadlessGame&) = delete;

  void load();  // throws when the scene does not load
  void frame();
  World& world() { return *session_->world; }
  GameSession& session() { return *session_; }

 private:
  std::string scene_;
  TempFolder dataDir_;
  std::optional<GameSession> session_;
};

}  // namespace ravo::bench
