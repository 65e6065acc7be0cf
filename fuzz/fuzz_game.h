// What the fuzz targets share: a scratch folder per process and one headless game session.
#pragma once

#include <filesystem>
#include <string_view>

#include "app/game_setup.h"

namespace ravo::fuzz {

// A folder of this process under the system's temporary folder, made empty on first use and
// removed at exit: <tmp>/ravo-fuzz-PID/NAME.
std::filesystem::path scratchFolder(std::string_view name);
void writeFile(const std::filesystem::path& file, std::string_view bytes);

// The game as the headless host makes it, on the game's own content, with its store and
// pictures folder in the scratch folder. Made on first use, kept for the run of the process.
GameSession& headlessGame();

// Removes every object, the surviving ones too, so the next input starts from an empty world.
void clearWorld(World& world);

}  // namespace ravo::fuzz
