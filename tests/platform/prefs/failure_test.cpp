// The store under hostile conditions: a writer killed mid-stream, a full disk, read-only files
// and folders. Each runs the store in a child process where the condition can be created.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <map>

#include "platform/prefs/stored_preferences.h"
#include "prefs_test_support.h"

namespace ravo {
namespace {

using namespace prefs_test;
using namespace std::chrono_literals;

// The i-th write of the kill test's stream: 257 keys reused over and over, kinds changing,
// now and then a value long enough to need overflow pages.
PreferenceEntry streamWrite(std::uint32_t i) {
  // The entry depends on nothing but i, so the parent can rebuild what the child wrote from an
  // acknowledged index, without sending keys or values through the pipe.
  PreferenceEntry write;
  // 257 is not a multiple of 3, so a key changes kind as it comes round: Key0 is a string at i =
  // 0, an int at 257 and 514, and a string again at 771.
  write.key = "Key" + std::to_string(i % 257);
  if (i % 3 == 0) {
    write.kind = PreferenceKind::String;
    // Long values fall where i divides by both 3 and 97, so at 0, 291, 582 and so on. The "value "
    // prefix keeps strings non-empty, which holds() relies on, because a missing key also reads as
    // "".
    write.stringValue = "value " + std::to_string(i) + (i % 97 == 0 ? std::string(6000, 'x') : "");
  } else {
    write.kind = PreferenceKind::Int;
    write.intValue = static_cast<int32_t>(i * 2654435761u);  // spreads over the whole range
  }
  return write;
}

void apply(StoredPreferences& prefs, const PreferenceEntry& write) {
  if (write.kind == PreferenceKind::Int) prefs.writeInt(write.key, write.intValue);
  else prefs.writeString(write.key, write.stringValue);
}

bool holds(const StoredPreferences& prefs, const PreferenceEntry& write) {
  // A missing key reads as 0, so hasKey() tells it from a stored zero. The empty readString()
  // shows that no string is left under the key after a change of kind.
  if (write.kind == PreferenceKind::Int) return prefs.hasKey(write.key) && prefs.readInt(write.key) == write.intValue &&
                                                prefs.readString(write.key).empty();
  return prefs.readString(write.key) == write.stringValue;
}

// Runs in the forked child and leaves through _exit, so the copied gtest state is not torn down
// there. Exit codes 3 and 4 tell a store that stopped saving from a failed pipe write.
[[noreturn]] void writeStreamAndAcknowledge(const fs::path& file, int ackPipe) {
  StoredPreferences prefs(file, 5ms);  // frequent checkpoints, so they run during the stream
  for (std::uint32_t i = 0; i < 1'000'000; ++i) {
    apply(prefs, streamWrite(i));
    if (!prefs.persistent()) _exit(3);
    // The index is sent after the write has returned and persistent() has held, so each index the
    // parent reads stands for a write that must survive the kill.
    if (write(ackPipe, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
  }
  _exit(0);
}

TEST(StoredPreferencesFailure, KilledWriterKeepsEveryAcknowledgedWrite) {
  TemporaryFolder folder;
  const fs::path file = folder / "prefs.sqlite3";
  int ack[2];
  ASSERT_EQ(pipe(ack), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ack[0]);
    writeStreamAndAcknowledge(file, ack[1]);
  }
  // The parent must drop its copy of the write end: while it stays open, read() below would block
  // after the child's death instead of returning 0.
  close(ack[1]);

  constexpr std::uint32_t killAfter = 3000;
  std::uint32_t acknowledged = 0;
  bool inOrder = true;
  std::string pending;  // bytes of a partly read acknowledgement
  char buffer[4096];
  ssize_t got = 0;
  // Reading goes on after the kill until the pipe is empty, so indexes the child sent before dying
  // still count and acknowledged can end above killAfter.
  while ((got = read(ack[0], buffer, sizeof buffer)) > 0) {
    pending.append(buffer, static_cast<std::size_t>(got));
    // A read may end inside a four-byte index: from 10 bytes this takes two indexes and leaves 2
    // bytes for the next read to complete.
    for (; pending.size() >= sizeof(std::uint32_t); pending.erase(0, sizeof(std::uint32_t))) {
      std::uint32_t index = 0;
      std::memcpy(&index, pending.data(), sizeof index);
      inOrder = inOrder && index == acknowledged;
      if (++acknowledged == killAfter) kill(child, SIGKILL);
    }
  }
  close(ack[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // A child that left by itself, through one of its exit codes or at the end of its stream, would
  // not have tested a kill, so it fails here.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer was not killed mid-stream";
  ASSERT_TRUE(inOrder);
  ASSERT_GE(acknowledged, killAfter);

  std::map<std::string, PreferenceEntry> expected;
  for (std::uint32_t i = 0; i < acknowledged; ++i) {
    PreferenceEntry write = streamWrite(i);
    // Later writes replace earlier ones, as in the store. With acknowledged = 3000 the loop covers
    // indexes 0 to 2999, and the write in doubt is number 3000, the string "value 3000" under
    // Key173.
    expected[write.key] = write;
  }
  // The write after the last acknowledged one may or may not have finished.
  const PreferenceEntry unacknowledged = streamWrite(acknowledged);

  LogCapture log;
  StoredPreferences reopened(file);
  for (const auto& [key, write] : expected) {
    const bool ok = holds(reopened, write) || (key == unacknowledged.key && holds(reopened, unacknowledged));
    EXPECT_TRUE(ok) << key << " lost its acknowledged value";
  }
  // At least 3000 writes over 257 keys have touched each key, so the write in doubt can change a
  // value but cannot add an entry.
  EXPECT_EQ(reopened.entries().size(), expected.size());
  EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
  EXPECT_TRUE(movedAsideFiles(folder.path()).empty());
}

// The file size limit and the ignored signal would stay in force for the whole process, so they
// are set in a child and the parent can reopen the file without them.
TEST(StoredPreferencesFailure, FullDiskIsReportedOnceAndMemoryKeepsWorking) {
  TemporaryFolder folder;
  const fs::path file = folder / "prefs.sqlite3";
  const std::string picture(3000, 'p');
  const std::string report = runInChild([&]() -> std::string {
    LogCapture log;
    StoredPreferences prefs(file, std::chrono::hours(1));  // no checkpoints: the log fills up
    prefs.writeInt("CarID", 1);
    signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG instead of killing
    // At 3000 bytes a value, 256 KiB of log has room for at most 87 of them, far below the loop's
    // cap of 2000.
    const rlimit limit{256 * 1024, 256 * 1024};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return "setrlimit failed";
    int saved = 0;
    while (prefs.persistent() && saved < 2000) {
      prefs.writeString("Gambar" + std::to_string(saved), picture + std::to_string(saved));
      if (prefs.persistent()) ++saved;
    }
    if (prefs.persistent()) return "no write failed";
    for (int j = 0; j < 20; ++j) prefs.writeInt("After" + std::to_string(j), j);
    // The bound includes index saved, the write that failed: it was not counted, yet memory must
    // hold it too.
    for (int i = 0; i <= saved; ++i) {
      if (prefs.readString("Gambar" + std::to_string(i)) != picture + std::to_string(i)) return "memory lost Gambar";
    }
    for (int j = 0; j < 20; ++j) {
      if (prefs.readInt("After" + std::to_string(j)) != j) return "memory lost After";
    }
    if (prefs.persistent()) return "persistent again after the failure";
    const auto lines = log.linesMentioning({file.string()});
    // One line in total, naming the file: the twenty writes after the failure must not add lines
    // of their own.
    if (lines.size() != 1 || log.lines().size() != 1) return std::to_string(log.lines().size()) + " log lines";
    return "saved " + std::to_string(saved) + ": " + lines[0].text;
  });
  ASSERT_EQ(report.rfind("saved ", 0), 0u) << report;
  EXPECT_NE(report.find("cannot write"), std::string::npos) << report;
  EXPECT_NE(report.find("disk I/O error"), std::string::npos) << report;  // SQLite's message
  // Skips the six characters of "saved "; stoi then stops at the colon. The prefix check above has
  // to come first, since any other report would make stoi throw.
  const int saved = std::stoi(report.substr(6));
  EXPECT_GT(saved, 0);

  // The file is still a sound preferences file with every write that was reported saved.
  LogCapture log;
  StoredPreferences reopened(file);
  EXPECT_EQ(reopened.readInt("CarID"), 1);
  for (int i = 0; i < saved; ++i) {
    EXPECT_EQ(reopened.readString("Gambar" + std::to_string(i)), picture + std::to_string(i)) << i;
  }
  EXPECT_FALSE(reopened.hasKey("After0"));
  EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
  EXPECT_TRUE(movedAsideFiles(folder.path()).empty());
}

// A disk that is full when the game starts: the stored values are still read and shown, the
// file is left as it was, and writes live in memory.
TEST(StoredPreferencesFailure, FullDiskAtStartStillShowsTheStoredValues) {
  TemporaryFolder folder;
  const fs::path file = folder / "prefs.sqlite3";
  {
    StoredPreferences prefs(file);
    prefs.writeInt("FirstRun", 3);
    prefs.writeString("Kota", "empat");
  }
  // Taken after the block has closed the store, so that closing cannot change the file between
  // this reading and the comparison at the end.
  const std::string before = readBytes(file);
  const std::string report = runInChild([&]() -> std::string {
    LogCapture log;
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{0, 0};  // no file may grow: as a full disk, for this process
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return "setrlimit failed";
    StoredPreferences prefs(file);
    std::string seen = "FirstRun=" + std::to_string(prefs.readInt("FirstRun")) + " Kota=" + prefs.readString("Kota");
    prefs.writeInt("CarID", 2);
    seen += " CarID=" + std::to_string(prefs.readInt("CarID"));
    seen += prefs.persistent() ? " persistent" : " memory-only";
    const auto lines = log.linesMentioning({file.string()});
    return seen + " lines=" + std::to_string(lines.size()) + (lines.empty() ? "" : ": " + lines[0].text);
  });
  // Cutting at " lines=" separates the values, compared exactly, from the log message, whose
  // wording is left open.
  EXPECT_EQ(report.substr(0, report.find(" lines=")), "FirstRun=3 Kota=empat CarID=2 memory-only") << report;
  EXPECT_NE(report.find(" lines=1: "), std::string::npos) << report;
  EXPECT_EQ(readBytes(file), before);
  EXPECT_TRUE(movedAsideFiles(folder.path()).empty());
}

// One way of making the store unable to write. prepare runs in the parent, before the child gives
// up any privileges, and expectedReport is compared as a whole string.
struct ReadOnlyCase {
  const char* name;
  void (*prepare)(const fs::path& prefsFolder, const fs::path& file);
  const char* expectedReport;  // what the child saw, see readOnlyReport()
};

void storeWithValues(const fs::path& file) {
  StoredPreferences prefs(file);
  prefs.writeInt("CarID", 6);
  prefs.writeString("Kota", "Bekasi");
}

// Leaves the owner able to list and enter the folder but not to create, rename or remove files in
// it, which also rules out new SQLite companion files.
void makeFolderReadOnly(const fs::path& folder) {
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
}

// What a store opened at `file` shows, for comparing with expectedReport.
std::string readOnlyReport(const fs::path& file) {
  LogCapture log;
  std::string report;
  {
    // The inner block closes the store before the log is counted, so lines written on closing are
    // included. persistent() is read before the Traffic writes and thus tells the state reached by
    // opening.
    StoredPreferences prefs(file);
    report = "CarID=" + std::to_string(prefs.readInt("CarID")) + " Kota=" + prefs.readString("Kota");
    report += prefs.persistent() ? " persistent" : " memory-only";
    for (int i = 0; i < 5; ++i) prefs.writeInt("Traffic", i);
    report += " Traffic=" + std::to_string(prefs.readInt("Traffic"));
  }
  report += " lines=" + std::to_string(log.linesMentioning({file.string()}).size()) + "/" +
            std::to_string(log.lines().size());
  // The reason given must be the real one: what cannot be written, not a file SQLite looked for.
  for (const char* reason : {"No such file or directory", "Permission denied"})
    if (!log.linesMentioning({reason}).empty()) report += std::string(" (") + reason + ")";
  return report;
}

void PrintTo(const ReadOnlyCase& readOnly, std::ostream* out) { *out << readOnly.name; }

class StoredPreferencesReadOnly : public ::testing::TestWithParam<ReadOnlyCase> {};

TEST_P(StoredPreferencesReadOnly, ValuesStayInMemoryAndTheFileIsUntouched) {
  TemporaryFolder root;
  const fs::path prefsFolder = root / "prefs";
  const fs::path file = prefsFolder / "prefs.sqlite3";
  fs::create_directory(prefsFolder);
  GetParam().prepare(prefsFolder, file);
  const bool fileExisted = fs::exists(file);
  const std::string bytesBefore = fileExisted ? readBytes(file) : "";

  const std::string report = runInChild([&]() -> std::string {
    // Given-up capabilities cannot be regained, hence the child. The probe goes into the root
    // folder because prefsFolder may already refuse new files.
    if (!makeFileModesApply(root.path())) return "skip";
    return readOnlyReport(file);
  });
  if (report == "skip") GTEST_SKIP() << "file modes cannot be made to apply to this process";
  EXPECT_EQ(report, GetParam().expectedReport);
  EXPECT_EQ(fs::exists(file), fileExisted);
  if (fileExisted) {
    EXPECT_EQ(readBytes(file), bytesBefore);
  }
  EXPECT_TRUE(movedAsideFiles(prefsFolder).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoredPreferencesReadOnly,
    ::testing::Values(
        ReadOnlyCase{"ReadOnlyFile",
                     [](const fs::path&, const fs::path& file) {
                       storeWithValues(file);
                       fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
                     },
                     "CarID=6 Kota=Bekasi memory-only Traffic=4 lines=1/1"},
        ReadOnlyCase{"ReadOnlyFolder",
                     [](const fs::path& folder, const fs::path& file) {
                       storeWithValues(file);
                       makeFolderReadOnly(folder);
                     },
                     "CarID=6 Kota=Bekasi memory-only Traffic=4 lines=1/1 (Permission denied)"},
        ReadOnlyCase{"ReadOnlyFolderWithoutFile", [](const fs::path& folder, const fs::path&) { makeFolderReadOnly(folder); },
                     "CarID=0 Kota= memory-only Traffic=4 lines=1/1 (Permission denied)"},
        ReadOnlyCase{"DamagedFileInReadOnlyFolder",
                     [](const fs::path& folder, const fs::path& file) {
                       // These bytes are no SQLite database, but the folder forbids renaming, so
                       // the file must stay in place unchanged while the store starts empty.
                       writeBytes(file, "not a database");
                       makeFolderReadOnly(folder);
                     },
                     "CarID=0 Kota= memory-only Traffic=4 lines=1/1 (Permission denied)"}),
    [](const ::testing::TestParamInfo<ReadOnlyCase>& testCase) { return std::string(testCase.param.name); });

TEST(StoredPreferencesFailure, FolderThatIsAFileLeavesTheStoreInMemory) {
  TemporaryFolder root;
  const fs::path blocker = root / "config";
  writeBytes(blocker, "a file where the folder should be");
  const fs::path file = blocker / "prefs.sqlite3";
  LogCapture log;
  // No limit or privilege has to change here, so the store runs in the test process itself: a
  // regular file stands where its folder would have to be created.
  StoredPreferences prefs(file);
  prefs.writeInt("CarID", 2);
  EXPECT_EQ(prefs.readInt("CarID"), 2);
  EXPECT_FALSE(prefs.persistent());
  const auto lines = log.linesMentioning({blocker.string()});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, LogLevel::Error);
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(readBytes(blocker), "a file where the folder should be");
}

}  // namespace
}  // namespace ravo
