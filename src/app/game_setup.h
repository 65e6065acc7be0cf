// Putting a game together: content, project settings, component types, stored preferences and
// the world, the same for the headless and the desktop host.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/options.h"
#include "platform/core/world.h"
#include "platform/prefs/stored_preferences.h"

namespace ravo {

struct GameSession {
  std::unique_ptr<StoredPreferences> prefs;
  std::unique_ptr<World> world;
  std::string startScene;
};

// Registers every layer's component types (once per process).
void registerAllTypes();

// Reads content/project.json (tags, layer names); throws ContentError naming the file.
ProjectSettings readProjectSettings(const std::filesystem::path& contentFolder);

// Builds the session for the options; on failure returns nullopt with the reason in `error`.
std::optional<GameSession> createSession(const Options& options, std::string& error);

}  // namespace ravo
