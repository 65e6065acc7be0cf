#include "app/headless_host.h"

#include <fstream>
#include <iostream>

#include "app/console.h"
#include "app/game_setup.h"
#include "app/host_commands.h"
#include "platform/core/log.h"

namespace ravo {

int runHeadless(const Options& options) {
  std::ifstream file;
  if (!options.script.empty() && options.script != "-") {
    file.open(options.script);
    if (!file) {
      std::cerr << "ravo-drive: cannot read script " << options.script << "\n" << usageLine() << "\n";
      return 2;
    }
  }
  std::istream& in = file.is_open() ? static_cast<std::istream&>(file) : std::cin;

  std::string error;
  // The console is made first so that every log line of the set-up reaches it.
  std::optional<GameSession> session;
  {
    // Until the world exists, set-up messages go to stderr.
    const int early = addLogSink([](LogLevel level, std::string_view text) {
      std::cerr << "ravo-drive: " << logLevelName(level) << ": " << text << "\n";
    });
    session = createSession(options, false, error);
    removeLogSink(early);
  }
  if (!session) {
    std::cerr << "ravo-drive: " << error << "\n";
    return 2;
  }
  World& world = *session->world;
  // The console's pointers are fingers: a headless run plays as on a phone, where no resting
  // mouse sits over the UI.
  session->input->setTouchScreenPresent(true);
  Console console(world, in, std::cout);
  addSessionCommands(console, *session);
  drainThreadLog();
  if (!world.loadScene(session->startScene)) return 1;

  for (;;) {
    console.pump();
    if (console.finished()) break;
    runGameFrame(*session, options.frameSeconds);
  }
  return console.exitCode();
}

}  // namespace ravo
