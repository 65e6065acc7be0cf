/*
 * Starts a child program with its standard output on a pipe and gathers that output on a
 * background thread. The reader appends to output_ under mutex_ and signals grew_, so a test can
 * wait for a line while the child is still running. wait() reaps the child once, keeps its status
 * and peak memory, and joins the reader so that the output is complete.
 */
#include "game_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

extern char** environ;

namespace ravo::test {

GameProcess::GameProcess(const std::vector<std::string>& argv) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // posix_spawn does not search PATH, so argv[0] must be a path to the program.
  const int failed = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end has to go, or read() would never report the end of the pipe and the
  // reader could not be joined.
  close(fds[1]);
  if (failed) {
    close(fds[0]);
    throw std::runtime_error("cannot start " + argv[0]);
  }
  pipe_ = fds[0];
  reader_ = std::thread([this] {
    char buffer[65536];
    for (;;) {
      // Reads before taking the lock, so output() is not held up while the child is silent.
      const ssize_t n = read(pipe_, buffer, sizeof buffer);
      std::lock_guard lock(mutex_);
      if (n <= 0) {
        ended_ = true;
        grew_.notify_all();
        return;
      }
      output_.append(buffer, static_cast<size_t>(n));
      grew_.notify_all();
    }
  });
}

GameProcess::~GameProcess() {
  if (status_ < 0) kill();
  if (reader_.joinable()) reader_.join();
  if (pipe_ >= 0) close(pipe_);
}

void GameProcess::kill() {
  if (status_ >= 0) return;
  ::kill(pid_, SIGKILL);
  wait();
}

int GameProcess::wait() {
  if (status_ < 0) {
    int raw = 0;
    rusage usage{};
    while (wait4(pid_, &raw, 0, &usage) < 0)
      if (errno != EINTR) throw std::runtime_error("wait4 failed");
    peakKb_ = usage.ru_maxrss;
    // A child ended by SIGKILL (9) gives 128 + 9 = 137.
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    if (reader_.joinable()) reader_.join();  // the pipe ends with the process
  }
  return status_;
}

std::string GameProcess::output() {
  std::lock_guard lock(mutex_);
  return output_;
}

bool GameProcess::waitForText(const std::string& text, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The wait also ends when the pipe closes, so the text is looked up again to tell the two cases
  // apart.
  return grew_.wait_for(lock, timeout, [&] { return ended_ || output_.find(text) != std::string::npos; }) &&
         output_.find(text) != std::string::npos;
}

std::string commandOutput(const std::string& command) {
  FILE* p = popen(command.c_str(), "r");
  if (!p) throw std::runtime_error("cannot run " + command);
  std::string out;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
  pclose(p);
  return out;
}

std::string shellQuoted(const std::string& text) {
  std::string out = "'";
  // Closes the quotes, adds an escaped quote and reopens them: it's becomes 'it'\''s'.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace ravo::test
