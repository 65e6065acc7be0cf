// Everyday behaviour of the store: values and kinds across reopening, the file's layout, files
// written by other tools, another program's lock, and the checkpoint worker.
#include "platform/prefs/stored_preferences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <thread>

#include "prefs_test_support.h"

namespace ravo {
namespace {

using namespace prefs_test;
using namespace std::chrono_literals;

// SQLite keeps the text of CREATE TABLE as it was given, and FileHoldsTheDocumentedTable compares
// it literally, so even a changed space in this string makes that test fail.
constexpr const char* documentedTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK (kind IN ('int','string')), "
    "value NOT NULL)";

// The field of the other kind gets its neutral value, 0 or "", the same that the store returns
// when a key is read as the wrong kind.
PreferenceEntry intEntry(std::string key, int32_t value) { return {std::move(key), PreferenceKind::Int, value, ""}; }
PreferenceEntry stringEntry(std::string key, std::string value) {
  return {std::move(key), PreferenceKind::String, 0, std::move(value)};
}

void apply(StoredPreferences& prefs, const PreferenceEntry& write) {
  if (write.kind == PreferenceKind::Int) prefs.writeInt(write.key, write.intValue);
  else prefs.writeString(write.key, write.stringValue);
}

// Writes in order; later writes to a key replace earlier ones, of either kind.
const std::vector<PreferenceEntry>& roundTripWrites() {
  // 18 writes leave 15 keys: Setir turns from int to string, Graphic from string to int, and
  // Traffic goes from 1 to 5. CarID, carid and CARID must stay apart. Strings with a NUL byte are
  // built with an explicit length, since the literal alone would end at that byte.
  static const std::vector<PreferenceEntry> writes = {
      intEntry("CarID", 3),
      intEntry("carid", -7),
      stringEntry("CARID", "upper"),
      intEntry("Min", INT32_MIN),
      intEntry("Max", INT32_MAX),
      stringEntry("Empty", ""),
      stringEntry("Kota", "Jakarta \xe2\x80\x93 Bandung \xf0\x9f\x9a\x97 \xc3\xb1"),
      stringEntry("it's \"quoted\"", "'); DROP TABLE prefs; --"),
      intEntry("Robert'); DROP TABLE prefs;--", 1),
      stringEntry(std::string("nul\0key", 7), std::string("a\0b", 3)),
      stringEntry("Number", "42"),
      intEntry("Setir", 2),
      stringEntry("Setir", "wheel"),
      stringEntry("Graphic", "high"),
      intEntry("Graphic", 0),
      intEntry("Traffic", 1),
      intEntry("Traffic", 5),
      stringEntry("Gambar\xe2\x9c\x93", "\xc3\xbc/\xe8\xb7\xaf\xe5\xbe\x84.png"),
  };
  return writes;
}

// What the store must hold after roundTripWrites(), sorted by key bytes.
const std::vector<PreferenceEntry>& roundTripResult() {
  // Byte order puts upper case before lower case, so CARID comes before CarID, and carid after
  // Traffic. expectHolds() compares entries() in this order, so a new entry must go in its sorted
  // place.
  static const std::vector<PreferenceEntry> result = {
      stringEntry("CARID", "upper"),
      intEntry("CarID", 3),
      stringEntry("Empty", ""),
      stringEntry("Gambar\xe2\x9c\x93", "\xc3\xbc/\xe8\xb7\xaf\xe5\xbe\x84.png"),
      intEntry("Graphic", 0),
      stringEntry("Kota", "Jakarta \xe2\x80\x93 Bandung \xf0\x9f\x9a\x97 \xc3\xb1"),
      intEntry("Max", INT32_MAX),
      intEntry("Min", INT32_MIN),
      stringEntry("Number", "42"),
      intEntry("Robert'); DROP TABLE prefs;--", 1),
      stringEntry("Setir", "wheel"),
      intEntry("Traffic", 5),
      intEntry("carid", -7),
      stringEntry("it's \"quoted\"", "'); DROP TABLE prefs; --"),
      stringEntry(std::string("nul\0key", 7), std::string("a\0b", 3)),
  };
  return result;
}

// Turns a list into one line per entry, so a failed comparison prints readably. The kind is part
// of the text: the string 42 gives [Number] string "42", which differs from int 42.
std::string describe(const std::vector<PreferenceEntry>& entries) {
  std::string text;
  for (const PreferenceEntry& entry : entries) {
    text += "[" + entry.key + "] ";
    text += entry.kind == PreferenceKind::Int ? "int " + std::to_string(entry.intValue) : "string \"" + entry.stringValue + "\"";
    text += "\n";
  }
  return text;
}

// Checks every read operation against `expected`, which must be everything the store holds.
void expectHolds(const StoredPreferences& prefs, const std::vector<PreferenceEntry>& expected) {
  // Comparing the whole list also catches entries that should not exist, which the loop over
  // expected keys below would miss.
  EXPECT_EQ(describe(prefs.entries()), describe(expected));
  for (const PreferenceEntry& entry : expected) {
    SCOPED_TRACE(entry.key);
    EXPECT_TRUE(prefs.hasKey(entry.key));
    EXPECT_EQ(prefs.kindOf(entry.key), entry.kind);
    const bool isInt = entry.kind == PreferenceKind::Int;
    // Reading as the wrong kind gives the default and no conversion: readInt("Number") is 0
    // although the stored string is "42".
    EXPECT_EQ(prefs.readInt(entry.key), isInt ? entry.intValue : 0);
    EXPECT_EQ(prefs.readString(entry.key), isInt ? "" : entry.stringValue);
  }
  // Near misses of stored keys: another case, the part of "nul\0key" before its NUL byte, and a
  // trailing space. A caller's expected list must not contain any of them.
  for (const char* missing : {"Missing", "carID", "nul", "Empty "}) {
    EXPECT_FALSE(prefs.hasKey(missing)) << missing;
    EXPECT_EQ(prefs.kindOf(missing), std::nullopt) << missing;
    EXPECT_EQ(prefs.readInt(missing), 0) << missing;
    EXPECT_EQ(prefs.readString(missing), "") << missing;
  }
}

// Calls `done` until it returns true, for at most ten seconds.
bool eventually(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(5ms);
  }
  return false;
}

TEST(StoredPreferencesTest, ValuesAndKindsSurviveReopening) {
  TemporaryFolder folder;
  const fs::path file = folder / "config" / "ravo" / "prefs.sqlite3";  // folders do not exist yet
  LogCapture log;
  {
    StoredPreferences prefs(file);
    for (const PreferenceEntry& write : roundTripWrites()) apply(prefs, write);
    // The first check sees the values while the writing store is still open; the one after
    // reopening shows that the same values and kinds came back from the file.
    expectHolds(prefs, roundTripResult());
    EXPECT_TRUE(prefs.persistent());
  }
  StoredPreferences reopened(file);
  expectHolds(reopened, roundTripResult());
  EXPECT_TRUE(reopened.persistent());
  EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
}

TEST(StoredPreferencesTest, InMemoryStoreBehavesTheSameWithoutAFile) {
  LogCapture log;
  StoredPreferences prefs;
  for (const PreferenceEntry& write : roundTripWrites()) apply(prefs, write);
  expectHolds(prefs, roundTripResult());
  // Without a file the store is not persistent by design, so unlike a failed open this must not
  // produce a log line.
  EXPECT_FALSE(prefs.persistent());
  EXPECT_TRUE(log.lines().empty());
}

TEST(StoredPreferencesTest, EmptyViewIsStoredAsEmptyString) {
  TemporaryFolder folder;
  const fs::path file = folder / "prefs.sqlite3";
  {
    StoredPreferences prefs(file);
    // A default string_view has a null data pointer. Bound to SQLite as it is, that would become
    // NULL, which the value column refuses.
    prefs.writeString("Kota", std::string_view{});
    EXPECT_TRUE(prefs.persistent());
  }
  StoredPreferences reopened(file);
  expectHolds(reopened, {stringEntry("Kota", "")});
}

TEST(StoredPreferencesTest, FileHoldsTheDocumentedTable) {
  TemporaryFolder folder;
  const fs::path file = folder / "prefs.sqlite3";
  {
    StoredPreferences prefs(file);
    prefs.writeInt("CarID", -3);
    prefs.writeString("Kota", "12");
    prefs.writeString("Empty", "");
  }
  // Checked before the raw connection opens, because opening a database in WAL mode can itself
  // create the companion files.
  EXPECT_FALSE(fs::exists(withSuffix(file, "-wal"))) << "the log should be folded in and removed on close";
  RawDatabase raw(file);
  EXPECT_EQ(raw.query("SELECT sql FROM sqlite_schema WHERE type = 'table'"),
            (std::vector<std::vector<std::string>>{{documentedTable}}));
  // The value column has no declared type, so SQLite converts nothing: typeof() tells the string
  // "12" under Kota from an integer 12.
  EXPECT_EQ(raw.query("SELECT key, kind, typeof(value), value FROM prefs ORDER BY key"),
            (std::vector<std::vector<std::string>>{{"CarID", "int", "integer", "-3"},
                                                   {"Empty", "string", "text", ""},
                                                   {"Kota", "string", "text", "12"}}));
  EXPECT_EQ(raw.query("PRAGMA user_version").at(0).at(0), "1");
  EXPECT_EQ(raw.query("PRAGMA journal_mode").at(0).at(0), "wal");
}

// A table layout that another tool might have left. The test inserts its rows by position, so the
// schema must create prefs with the columns key, kind and value in this order.
struct ForeignWriterCase {
  const char* name;
  const char* schema;
};

void PrintTo(const ForeignWriterCase& writer, std::ostream* out) { *out << writer.name; }

class StoredPreferencesForeignWriter : public ::testing::TestWithParam<ForeignWriterCase> {};

TEST_P(StoredPreferencesForeignWriter, ValidFileFromAnotherToolIsUsedAsIs) {
  TemporaryFolder folder;
  const fs::path file = folder / "prefs.sqlite3";
  {
    RawDatabase tool(file);  // rollback journal, user_version 0: as the sqlite3 shell leaves it
    tool.exec(GetParam().schema);
    tool.exec("INSERT INTO prefs VALUES ('CarID', 'int', -2147483648), ('Kota', 'string', 'Bandung')");
  }
  LogCapture log;
  {
    StoredPreferences prefs(file);
    expectHolds(prefs, {intEntry("CarID", INT32_MIN), stringEntry("Kota", "Bandung")});
    EXPECT_TRUE(prefs.persistent());
    prefs.writeInt("CarID", 9);
  }
  StoredPreferences reopened(file);
  expectHolds(reopened, {intEntry("CarID", 9), stringEntry("Kota", "Bandung")});
  EXPECT_TRUE(movedAsideFiles(folder.path()).empty());
  EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
  RawDatabase check(file);
  // ExtraTable starts with notes and prefs, so 2 tables must remain: the store neither drops the
  // foreign table nor adds one. The name is compared as a string, so renaming the case means
  // changing it here too.
  EXPECT_EQ(check.query("SELECT count(*) FROM sqlite_schema WHERE type = 'table'").at(0).at(0),
            std::string(GetParam().name) == std::string("ExtraTable") ? "2" : "1");
}

INSTANTIATE_TEST_SUITE_P(
    Files, StoredPreferencesForeignWriter,
    ::testing::Values(ForeignWriterCase{"DocumentedTable", documentedTable},
                      ForeignWriterCase{"TableWithoutConstraints", "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT, value)"},
                      ForeignWriterCase{"ExtraTable", "CREATE TABLE notes(text); CREATE TABLE prefs(key TEXT PRIMARY KEY, "
                                                      "kind TEXT NOT NULL CHECK (kind IN ('int','string')), value NOT NULL)"}),
    [](const ::testing::TestParamInfo<ForeignWriterCase>& testCase) { return std::string(testCase.param.name); });

TEST(StoredPreferencesTest, FileFromNewerGameIsReadButNeverWritten) {
  TemporaryFolder folder;
  const fs::path file = folder / "prefs.sqlite3";
  {
    RawDatabase newer(file);
    newer.exec(documentedTable);
    // One above the user_version of 1 that the store gives its own files, which is what marks this
    // file as newer.
    newer.exec("INSERT INTO prefs VALUES ('CarID', 'int', 4); PRAGMA user_version = 2");
  }
  LogCapture log;
  {
    StoredPreferences prefs(file);
    EXPECT_EQ(prefs.readInt("CarID"), 4);
    EXPECT_FALSE(prefs.persistent());
    prefs.writeInt("CarID", 5);
    EXPECT_EQ(prefs.readInt("CarID"), 5);
  }
  EXPECT_EQ(log.linesMentioning({file.string(), "newer"}).size(), 1u);
  RawDatabase check(file);
  // Read after the store has closed, so this also shows that closing does not save the 5 that was
  // held in memory.
  EXPECT_EQ(check.query("SELECT value FROM prefs WHERE key = 'CarID'").at(0).at(0), "4");
  EXPECT_EQ(check.query("PRAGMA user_version").at(0).at(0), "2");
  EXPECT_TRUE(movedAsideFiles(folder.path()).empty());
}

TEST(StoredPreferencesTest, ChangesMetByAnotherProgramsLockAreSavedWithTheNextWrite) {
  TemporaryFolder folder;
  const fs::path file = folder / "prefs.sqlite3";
  // The store is opened before the other connection takes the lock, so the lock is met by the
  // writes and not by the opening.
  StoredPreferences prefs(file);
  LogCapture log;
  {
    RawDatabase otherProgram(file);
    otherProgram.exec("BEGIN IMMEDIATE");  // holds the write lock
    prefs.writeInt("CarID", 1);
    prefs.writeString("Kota", "Bogor");
    EXPECT_EQ(prefs.readInt("CarID"), 1);
    EXPECT_EQ(prefs.readString("Kota"), "Bogor");
    EXPECT_FALSE(prefs.persistent());
    // Frees the lock without changing the file; the two values still exist in the store's memory
    // alone.
    otherProgram.exec("ROLLBACK");
  }
  EXPECT_EQ(log.linesMentioning({file.string(), "locked"}).size(), 1u);
  // This write carries the two held-back values with it, so the query below finds three rows
  // although one was written after the lock was gone.
  prefs.writeInt("Setir", 2);
  EXPECT_TRUE(prefs.persistent());
  RawDatabase check(file);
  EXPECT_EQ(check.query("SELECT key, value FROM prefs ORDER BY key"),
            (std::vector<std::vector<std::string>>{{"CarID", "1"}, {"Kota", "Bogor"}, {"Setir", "2"}}));
}

// Another program that takes the lock again and again: the log says so once, and once more
// with the count when the store closes, not once per write.
TEST(StoredPreferencesTest, ALockTakenOverAndOverIsToldOnceAndCounted) {
  TemporaryFolder folder;
  const fs::path file = folder / "prefs.sqlite3";
  LogCapture log;
  {
    StoredPreferences prefs(file);
    RawDatabase otherProgram(file);
    // In each round CarID meets the lock and the Setir write then saves both, so persistent() must
    // hold again at the end of the round.
    for (int i = 0; i < 50; ++i) {
      otherProgram.exec("BEGIN IMMEDIATE");
      prefs.writeInt("CarID", i);
      otherProgram.exec("ROLLBACK");
      prefs.writeInt("Setir", i);
      ASSERT_TRUE(prefs.persistent()) << i;
    }
  }
  // Three lines for 50 locked writes: the first lock, its end, and the count of the remaining 49.
  // The check waits for the block to end because the count is written on closing.
  EXPECT_EQ(log.lines().size(), 3u) << log.lines().back().text;
  EXPECT_EQ(log.linesMentioning({"is locked by another program"}).size(), 1u);
  EXPECT_EQ(log.linesMentioning({"is no longer locked"}).size(), 1u);
  EXPECT_EQ(log.linesMentioning({"was locked by another program 49 more times"}).size(), 1u);
  StoredPreferences reopened(file);
  EXPECT_EQ(reopened.readInt("CarID"), 49);
}

TEST(StoredPreferencesTest, ChangeMetByALockIsSavedWhenTheStoreCloses) {
  TemporaryFolder folder;
  const fs::path file = folder / "prefs.sqlite3";
  {
    StoredPreferences prefs(file);
    RawDatabase otherProgram(file);
    otherProgram.exec("BEGIN IMMEDIATE");
    prefs.writeInt("CarID", 7);
    EXPECT_FALSE(prefs.persistent());
    // Frees the lock with no write to follow, so closing is the one chance left to save CarID.
    // otherProgram is declared after prefs and therefore destroyed before it, so its connection is
    // gone by then.
    otherProgram.exec("COMMIT");
  }
  StoredPreferences reopened(file);
  EXPECT_EQ(reopened.readInt("CarID"), 7);
}

TEST(StoredPreferencesTest, WorkerCopiesWritesIntoTheDatabaseFile) {
  TemporaryFolder folder;
  const fs::path file = folder / "prefs.sqlite3";
  StoredPreferences prefs(file, 5ms);
  prefs.writeInt("CarID", 1);
  // The row is in the log right after the write. Finding it in a copy of the database file alone
  // proves that a checkpoint ran, which happens on the worker's own time and so needs polling.
  EXPECT_TRUE(eventually([&] { return databaseFileAloneHasKey(file, "CarID", folder / "copy.sqlite3"); }));
}

// Starting the log over costs the writer a disk sync; the worker's snapshot prevents it.
TEST(StoredPreferencesTest, LogIsNotStartedOverAfterEveryCheckpoint) {
  TemporaryFolder folder;
  const fs::path file = folder / "prefs.sqlite3";
  StoredPreferences prefs(file, 5ms);
  prefs.writeInt("CarID", 1);
  const std::string header = logHeader(file);
  // The wait matters: SQLite can start the log over once its content has been copied, so the next
  // write is the first one that could replace the header.
  ASSERT_TRUE(eventually([&] { return databaseFileAloneHasKey(file, "CarID", folder / "copy.sqlite3"); }));
  prefs.writeInt("Setir", 2);
  EXPECT_EQ(logHeader(file), header);
}

TEST(StoredPreferencesTest, LongLogIsStartedOver) {
  TemporaryFolder folder;
  const fs::path file = folder / "prefs.sqlite3";
  StoredPreferences prefs(file, 5ms);
  const std::string header = logHeader(file);
  const std::string picture(3000, 'p');  // about one log frame per write
  // A different key each time, so every write adds a row and the log grows by some 1200 frames.
  for (int i = 0; i < 1200; ++i) prefs.writeString("Gambar" + std::to_string(i), picture);
  int tick = 0;
  EXPECT_TRUE(eventually([&] {
    // The header changes when something is written after the log may start over, so each poll
    // writes, with a new number to make it a real change. The pauses in eventually() give the
    // worker time between writes.
    prefs.writeInt("Tick", ++tick);
    return logHeader(file) != header;
  }));
  EXPECT_TRUE(prefs.persistent());
}

// Without a pause between writes the worker can never start the log over; the writer must.
TEST(StoredPreferencesTest, UnbrokenStreamOfWritesStillStartsTheLogOver) {
  TemporaryFolder folder;
  const fs::path file = folder / "prefs.sqlite3";
  StoredPreferences prefs(file);
  const std::string header = logHeader(file);
  const std::string picture(3000, 'p');
  bool startedOver = false;
  std::uintmax_t largestLog = 0;
  // At 3000 bytes a value, 60000 writes would put at least 180 MB into a log that never starts
  // over, so the limit of 100 MiB below would be passed.
  for (int i = 0; i < 60000 && !startedOver; ++i) {
    // A changed value each time: SQLite writes nothing for a row rewritten with the same bytes.
    prefs.writeString("Gambar" + std::to_string(i % 1000), picture + std::to_string(i));
    if (i % 100 == 0) {
      // The size is taken before the header is compared, so the sample that ends the loop counts
      // too. Sampling each hundredth write keeps the file reads from slowing the stream much.
      largestLog = std::max(largestLog, fs::file_size(withSuffix(file, "-wal")));
      startedOver = logHeader(file) != header;
    }
  }
  EXPECT_TRUE(startedOver);
  EXPECT_LT(largestLog, 100u << 20) << "the log grew without bound";
  EXPECT_TRUE(prefs.persistent());
}

}  // namespace
}  // namespace ravo
