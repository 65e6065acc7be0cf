// Runs the game as a child process with its standard output collected, for tests that need a
// real process: killing it, timing it, reading its console lines.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ravo::test {

class GameProcess {
 public:
  // Starts `argv` (argv[0] is the program); standard error goes to /dev/null.
  explicit GameProcess(const std::vector<std::string>& argv);
  ~GameProcess();  // kills the child if it still runs
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  void kill();            // SIGKILL, then waits for it
  int wait();             // waits for the end; the exit code, or 128 + signal
  std::string output();   // everything written so far (all of it once wait() returned)
  // Blocks until the output holds `text` (true) or the process ended or `timeout` passed (false).
  bool waitForText(const std::string& text, std::chrono::milliseconds timeout);
  long peakResidentKb() const { return peakKb_; }  // the child's largest resident set, once it ended

 private:
  pid_t pid_ = -1;
  int status_ = -1;
  int pipe_ = -1;
  std::thread reader_;
  long peakKb_ = 0;
  std::mutex mutex_;
  std::condition_variable grew_;
  bool ended_ = false;  // the pipe closed
  std::string output_;
};

// Runs a shell command and returns its standard output (for sqlite3).
std::string commandOutput(const std::string& command);
// 'text' quoted for the shell.
std::string shellQuoted(const std::string& text);

}  // namespace ravo::test
