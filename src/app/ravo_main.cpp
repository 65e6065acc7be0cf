/*
 * Parses the command line, then runs the headless or the desktop host and returns its result as
 * the exit code. Help and version are answered before a host is chosen, so they need no display. A
 * bad command line and a missing display both return 2.
 */
#include "app/ravo_main.h"

#include <cstdlib>
#include <iostream>

#include "app/desktop_host.h"
#include "app/headless_host.h"
#include "app/options.h"

namespace ravo {

namespace {
bool hasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as no display.
  return (x && *x) || (wayland && *wayland);
}
}  // namespace

int ravoMain(int argc, char** argv) {
  std::string error;
  const auto options = parseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::cerr << "ravo-drive: " << error << "\n" << usageLine() << "\n";
    return 2;
  }
  if (options->showHelp) {
    std::cout << usageText();
    return 0;
  }
  if (options->showVersion) {
    std::cout << "Ravo Drive " << RAVO_VERSION << "\n";
    return 0;
  }
  if (options->headless) return runHeadless(*options);
  if (!hasDisplay()) {
    std::cerr << "ravo-drive: no display (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                 "Run it headless instead: ravo-drive --headless --script FILE\n";
    return 2;
  }
  return runDesktop(*options);
}

}  // namespace ravo
