#include "platform/packages/outside/system_opener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/core/log.h"

extern char** environ;

namespace ravo {

bool launchSystemOpener(const std::string& argument) {
  if (argument.empty() || argument.front() == '-') {
    logWarning("not opening \"" + argument + "\": it would read as an option");
    return false;
  }
  // posix_spawnp: no shell, the argument is one word; "--" is not used since xdg-open takes
  // exactly one argument.
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(argument.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t child = 0;
  const int error = posix_spawnp(&child, "xdg-open", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    logWarning("cannot open \"" + argument + "\": xdg-open did not start");
    return false;
  }
  // Reaped on a thread of its own, so no zombie is left and the frame does not wait.
  std::thread([child] { waitpid(child, nullptr, 0); }).detach();
  return true;
}

}  // namespace ravo
