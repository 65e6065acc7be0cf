// Two copies of the game starting at the same moment on one preferences file, many times over:
// one owns the file and keeps every write it confirmed, the other says the file is in use and
// never touches it, whether the folder starts empty or holds a damaged file.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <string>

#include "platform/prefs/stored_preferences.h"
#include "prefs_test_support.h"

namespace ravo {
namespace {

using namespace prefs_test;

constexpr int kWrites = 12;

std::string key(int copy, int i) { return "Copy" + std::to_string(copy) + "_" + std::to_string(i); }

// One copy: waits for the start signal, opens the store, writes and confirms what it saved
// ("taken", or the number of writes saved), then waits to be told to close.
[[noreturn]] void runCopy(const fs::path& file, int copy, int start, int report, int close) {
  char signal = 0;
  if (read(start, &signal, 1) != 1) _exit(2);
  std::string outcome;
  {
    StoredPreferences prefs(file);
    if (prefs.takenByAnotherCopy()) {
      outcome = "taken";
    } else {
      int saved = 0;
      for (int i = 0; i < kWrites; ++i) {
        prefs.writeInt(key(copy, i), i + 1);
        saved += prefs.persistent() ? 1 : 0;
      }
      outcome = std::to_string(saved);
    }
    if (write(report, outcome.data(), outcome.size()) < 0) _exit(3);
    ::close(report);
    if (read(close, &signal, 1) < 0) _exit(4);
  }
  _exit(0);
}

struct Round {
  std::array<std::string, 2> outcomes;
};

Round race(const fs::path& file) {
  int start[2], close[2];
  if (pipe(start) != 0 || pipe(close) != 0) return {};
  std::array<int, 2> reports{};
  std::array<pid_t, 2> children{};
  for (int copy = 0; copy < 2; ++copy) {
    int report[2];
    if (pipe(report) != 0) return {};
    children[copy] = fork();
    if (children[copy] == 0) {
      ::close(report[0]);
      ::close(start[1]);
      ::close(close[1]);
      runCopy(file, copy, start[0], report[1], close[0]);
    }
    ::close(report[1]);
    reports[copy] = report[0];
  }
  ::close(start[0]);
  ::close(close[0]);
  if (write(start[1], "go", 2) != 2) return {};  // both copies start at once
  Round round;
  for (int copy = 0; copy < 2; ++copy) {
    char text[32];
    const ssize_t n = read(reports[copy], text, sizeof text);
    round.outcomes[copy] = n > 0 ? std::string(text, static_cast<size_t>(n)) : "no report";
    ::close(reports[copy]);
  }
  ::close(close[1]);  // both close now
  ::close(start[1]);
  for (pid_t child : children) waitpid(child, nullptr, 0);
  return round;
}

class TwoCopies : public ::testing::TestWithParam<bool> {};

TEST_P(TwoCopies, OneOwnsTheFileAndKeepsEveryConfirmedWrite) {
  const bool damaged = GetParam();
  constexpr int kRounds = 30;
  for (int r = 0; r < kRounds; ++r) {
    TemporaryFolder folder;
    const fs::path file = folder / "prefs.sqlite3";
    if (damaged) writeBytes(file, "SQLite format 3" + std::string(4000, 'x'));
    const Round round = race(file);
    int owners = 0;
    StoredPreferences reopened(file);
    for (int copy = 0; copy < 2; ++copy) {
      const std::string& outcome = round.outcomes[copy];
      if (outcome == "taken") continue;
      ++owners;
      ASSERT_EQ(outcome, std::to_string(kWrites)) << "round " << r << ", copy " << copy << " did not save every write";
      for (int i = 0; i < kWrites; ++i)
        ASSERT_EQ(reopened.readInt(key(copy, i)), i + 1) << "round " << r << ": a confirmed write of copy " << copy
                                                         << " was lost";
    }
    ASSERT_GE(owners, 1) << "round " << r;
    EXPECT_EQ(movedAsideFiles(folder.path()).size(), damaged ? 1u : 0u) << "round " << r;
  }
}

INSTANTIATE_TEST_SUITE_P(EmptyFolderAndDamagedFile, TwoCopies, ::testing::Bool());

}  // namespace
}  // namespace ravo
