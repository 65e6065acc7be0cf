/*
 * Gives the fuzz targets their shared state, made lazily and kept for the whole process. The game
 * session puts its store and pictures under the process folder, so asking for the session first
 * creates that folder too. Targets reuse the one session and call clearWorld between inputs.
 */
#include "fuzz_game.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz_targets.h"

namespace ravo::fuzz {

namespace {

// Kept to the end of the process (never destroyed), so the exit handler can still remove it.
const std::filesystem::path& processFolder() {
  static const std::filesystem::path* folder = [] {
    auto* path = new std::filesystem::path(std::filesystem::temp_directory_path() / ("ravo-fuzz-" + std::to_string(getpid())));
    // A process id can come round again, so leftovers from an earlier run are cleared first.
    std::filesystem::remove_all(*path);
    std::filesystem::create_directories(*path);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(processFolder(), ignored);
    });
    return path;
  }();
  return *folder;
}

}  // namespace

std::filesystem::path scratchFolder(std::string_view name) {
  const std::filesystem::path folder = processFolder() / name;
  // Does nothing when the folder exists, so a second call with the same name keeps its files.
  std::filesystem::create_directories(folder);
  return folder;
}

void writeFile(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void broken(const char* target, std::string_view what) {
  // A string_view need not end in a null byte, hence the explicit length.
  std::fprintf(stderr, "fuzz target %s: %.*s\n", target, static_cast<int>(what.size()), what.data());
  std::abort();
}

GameSession& headlessGame() {
  // Never destroyed: exit would otherwise tear it down in an order the fuzzer does not control.
  static GameSession* session = [] {
    Options options;
    options.headless = true;
    options.contentDir = RAVO_CONTENT_DIR;
    options.dataDir = scratchFolder("data").string();
    options.picturesDir = scratchFolder("pictures").string();
    options.offline = true;
    std::string error;
    std::optional<GameSession> made = createSession(options, false, error);
    // broken() does not return, so made holds a session below this line.
    if (!made) broken("session", error);
    return new GameSession(std::move(*made));
  }();
  return *session;
}

void clearWorld(World& world) {
  for (Object* o : world.roots()) world.destroy(o);
  world.unloadScene();
}

}  // namespace ravo::fuzz
