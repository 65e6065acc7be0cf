// A console script, run by the headless game session as the headless host runs one: commands
// until one waits, then a frame. Bounded by a frame budget so "frames 100000" stays quick. Each
// input starts in the game's menu scene with the session's commands.
#include <cstdint>
#include <sstream>

#include "app/console.h"
#include "app/host_commands.h"
#include "fuzz_game.h"
#include "fuzz_targets.h"
#include "platform/core/log.h"

namespace ravo::fuzz {

namespace {

constexpr int kFrameBudget = 15;

// Drops what the console writes: only crashes and sanitizer reports count here.
class NullBuffer final : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

void unhookListeners(GameSession& game) {
  game.ads->setListener({});
  game.addresses->setListener({});
  game.picker->setOpenListener({});
  game.prefs->setWriteListener({});
}

}  // namespace

int consoleTarget(const uint8_t* data, size_t size) {
  GameSession& game = headlessGame();
  World& world = *game.world;
  clearWorld(world);
  if (!world.loadScene("GameMenu")) broken("console", "the menu scene did not load");
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  NullBuffer discard;
  std::ostream out(&discard);
  {
    Console console(world, in, out);
    addSessionCommands(console, game);
    for (int frame = 0; frame < kFrameBudget; ++frame) {
      console.pump();
      if (console.finished()) break;
      runGameFrame(game, 1.0 / 60);
      drainThreadLog();
    }
    unhookListeners(game);  // they point at this console
  }
  clearWorld(world);
  return 0;
}

}  // namespace ravo::fuzz
