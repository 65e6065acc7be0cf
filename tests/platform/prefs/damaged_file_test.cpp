// Files that are not usable preferences files: each must be moved aside untouched, reported in
// one warning naming both paths, and replaced by a fresh empty store that persists new writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <random>

#include "platform/prefs/stored_preferences.h"
#include "prefs_test_support.h"

namespace ravo {
namespace {

using namespace prefs_test;

// The value column declares no type, so SQLite stores each value as given: 'three' stays text and
// 1.5 stays a real, even in a row whose kind is 'int'. The CHECK limits only the names of kinds,
// which is why the unknown-kind case brings a schema of its own.
constexpr const char* documentedTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK (kind IN ('int','string')), "
    "value NOT NULL)";

void makeSqliteFile(const fs::path& file, const std::string& sql) {
  RawDatabase tool(file);
  tool.exec(sql);
}

// The fixed seed gives the same bytes on every run, so a failing case can be repeated.
std::string randomBytes(std::size_t count) {
  std::mt19937 generator(1234);
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator() & 0xff);
  return bytes;
}

// A real store file with enough rows to span many pages.
void makeStoreWithManyRows(const fs::path& file) {
  // The values alone take 300 * 200 = 60,000 bytes. The store closes on return, before callers cut
  // or overwrite its file.
  StoredPreferences prefs(file);
  for (int i = 0; i < 300; ++i) prefs.writeString("Gambar" + std::to_string(i), std::string(200, 'g'));
}

// A real store file cut down to `keep(size)` bytes.
void makeTruncatedStore(const fs::path& file, std::uintmax_t (*keep)(std::uintmax_t size)) {
  makeStoreWithManyRows(file);
  // Half the size loses whole pages, while 60 bytes ends inside SQLite's 100-byte file header.
  fs::resize_file(file, keep(fs::file_size(file)));
}

// A real store file whose key index (which reading the rows never touches) is overwritten.
void makeStoreWithDamagedIndex(const fs::path& file) {
  makeStoreWithManyRows(file);
  int rootPage = 0;
  {
    RawDatabase raw(file);
    // SQLite gives this name to the index it makes itself for the table's primary key, so the
    // lookup depends on the table being called prefs and on its key not being an INTEGER PRIMARY
    // KEY.
    rootPage = std::stoi(raw.query("SELECT rootpage FROM sqlite_schema WHERE name = 'sqlite_autoindex_prefs_1'").at(0).at(0));
  }
  std::string bytes = readBytes(file);
  const std::size_t pageSize = 4096;
  // SQLite numbers pages from 1, so root page 3 starts at byte 2 * 4096 = 8192. The replacement
  // has the same length, which leaves every other page in place.
  bytes.replace(static_cast<std::size_t>(rootPage - 1) * pageSize, pageSize, randomBytes(pageSize));
  writeBytes(file, bytes);
}

// A store file whose key index is sound as a b-tree but names one row by another key: a write
// to that key would land in the other key's row.
void makeStoreWithMisleadingIndex(const fs::path& file) {
  makeSqliteFile(file, std::string(documentedTable) + "; INSERT INTO prefs VALUES ('CarID', 'int', 2), " +
                           "('Gambar2', 'string', 'pictures/Camera/paint.png'), ('Kota', 'string', 'empat')");
  int rootPage = 0, pageSize = 0;
  {
    RawDatabase raw(file);
    rootPage = std::stoi(raw.query("SELECT rootpage FROM sqlite_schema WHERE name = 'sqlite_autoindex_prefs_1'").at(0).at(0));
    pageSize = std::stoi(raw.query("PRAGMA page_size").at(0).at(0));
  }
  std::string bytes = readBytes(file);
  const std::size_t page = static_cast<std::size_t>(rootPage - 1) * static_cast<std::size_t>(pageSize);
  // The key's text is also in the table's own row, so the search starts at the index page and the
  // next check rejects a match beyond that page's end. With root page 3 and 4096-byte pages, the
  // match must lie in bytes 8192 to 12287.
  const std::size_t at = bytes.find("Gambar2", page);
  // A failed ASSERT returns from this helper only. The calling test is marked as failed but
  // carries on with the file unaltered.
  ASSERT_TRUE(at != std::string::npos && at < page + static_cast<std::size_t>(pageSize));
  // Offset 6 is the digit after the six letters of "Gambar". Swapping one character keeps the
  // entry's length, so the page still parses, but a lookup of Gambar0 now leads to the row whose
  // key is Gambar2.
  bytes[at + 6] = '0';  // still in key order: CarID < Gambar0 < Kota
  writeBytes(file, bytes);
}

// A store in write-ahead-log mode with the documented table whose rows stay in the log when
// `tool` closes, as a crashed program would leave them.
void keepRowsInLog(RawDatabase& tool) {
  // The mode is switched before the table is created, so the table's definition goes to the log
  // along with the rows.
  tool.exec("PRAGMA journal_mode=WAL");
  tool.exec(documentedTable);
  int unused = 0;
  // Without this setting, closing the last connection would copy the log into the main file and
  // delete it. It belongs to the connection, so it has to be set on the one that writes the rows.
  sqlite3_db_config(tool.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, &unused);
}

// A row that is only in the write-ahead log, left there as a crashed program would leave it.
void makeBadRowInLog(const fs::path& file) {
  RawDatabase tool(file);
  keepRowsInLog(tool);
  tool.exec("INSERT INTO prefs VALUES ('CarID', 'int', 1)");
  tool.exec("INSERT INTO prefs VALUES ('Kota', 'int', 'Bandung')");
}

// A store whose rows are only in its log, beside a main file cut to nothing.
void makeEmptyFileBesideALog(const fs::path& file) {
  {
    RawDatabase tool(file);
    keepRowsInLog(tool);
    tool.exec("INSERT INTO prefs VALUES ('CarID', 'int', 5)");
  }
  // The cut comes after the connection has closed, and the log stays beside the file. The row
  // itself is well formed; what sets this case apart from a fresh empty file is the log.
  fs::resize_file(file, 0);
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
struct DamagedCase {
  const char* name;
  std::function<void(const fs::path&)> make;
};

std::vector<DamagedCase> damagedCases() {
  const auto withRows = [](std::string schema, std::string rows) {
    // Both strings are captured by copy, because the returned function runs long after this call
    // has ended.
    return [schema, rows](const fs::path& file) { makeSqliteFile(file, schema + "; INSERT INTO prefs VALUES " + rows); };
  };
  // Some cases rest on SQLite's rules. 2147483648 is one more than a 32-bit int can hold. A NULL
  // key is accepted because only an INTEGER PRIMARY KEY refuses it. The ignoring trigger exists
  // before the INSERT and swallows it too, so that table is empty and only its trigger is out of
  // place. The unique index would stop two keys from sharing a value.
  return {
      {"RandomBytes", [](const fs::path& file) { writeBytes(file, randomBytes(4096)); }},
      {"TextFile", [](const fs::path& file) { writeBytes(file, "volume=7\nname=Ravo\n"); }},
      {"FewBytes", [](const fs::path& file) { writeBytes(file, "SQLite"); }},
      {"NoPrefsTable", [](const fs::path& file) { makeSqliteFile(file, "CREATE TABLE scores(name, points); INSERT INTO scores VALUES ('a', 1)"); }},
      {"OtherColumns", [](const fs::path& file) { makeSqliteFile(file, "CREATE TABLE prefs(name TEXT PRIMARY KEY, number INTEGER)"); }},
      {"NoPrimaryKey", [](const fs::path& file) { makeSqliteFile(file, "CREATE TABLE prefs(key TEXT, kind TEXT, value)"); }},
      {"TextColumnForValue", [](const fs::path& file) { makeSqliteFile(file, "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT, value TEXT)"); }},
      {"IntRowHoldingText", withRows(documentedTable, "('CarID', 'int', 1), ('Setir', 'int', 'three')")},
      {"IntRowOutOfRange", withRows(documentedTable, "('CarID', 'int', 2147483648)")},
      {"IntRowHoldingReal", withRows(documentedTable, "('CarID', 'int', 1.5)")},
      {"StringRowHoldingInteger", withRows(documentedTable, "('Kota', 'string', 5)")},
      {"StringRowHoldingBlob", withRows(documentedTable, "('Kota', 'string', x'00ff')")},
      {"UnknownKind", withRows("CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT, value)", "('Speed', 'float', 1.5)")},
      {"NullKey", withRows(documentedTable, "(NULL, 'int', 1)")},
      {"TruncatedDatabase", [](const fs::path& file) { makeTruncatedStore(file, [](std::uintmax_t size) { return size / 2; }); }},
      {"TruncatedHeader", [](const fs::path& file) { makeTruncatedStore(file, [](std::uintmax_t) -> std::uintmax_t { return 60; }); }},
      {"DamagedIndexPage", makeStoreWithDamagedIndex},
      {"IndexNamesARowByAnotherKey", makeStoreWithMisleadingIndex},
      {"BadRowOnlyInTheLog", makeBadRowInLog},
      {"EmptyFileBesideALog", makeEmptyFileBesideALog},
      {"TriggerIgnoringWrites", withRows(std::string(documentedTable) + "; CREATE TRIGGER keep BEFORE INSERT ON prefs "
                                         "BEGIN SELECT RAISE(IGNORE); END", "('CarID', 'int', 1)")},
      {"TriggerOnUpdate", withRows(std::string(documentedTable) + "; CREATE TRIGGER undo AFTER UPDATE ON prefs "
                                   "BEGIN DELETE FROM prefs WHERE key = new.key; END", "('CarID', 'int', 1)")},
      {"UniqueIndexOnValues", withRows(std::string(documentedTable) + "; CREATE UNIQUE INDEX once ON prefs(value)",
                                       "('CarID', 'int', 1)")},
  };
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DamagedCase. Failures then show the case's name instead of the struct's raw bytes.
void PrintTo(const DamagedCase& damaged, std::ostream* out) { *out << damaged.name; }

class StoredPreferencesDamagedFile : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(StoredPreferencesDamagedFile, IsMovedAsideAndReplacedByAFreshStore) {
  TemporaryFolder folder;
  const fs::path file = folder / "prefs.sqlite3";
  GetParam().make(file);
  // The bytes are taken before the store opens the file, since opening it is what moves it.
  const std::string originalBytes = readBytes(file);
  const bool hadLog = fs::exists(withSuffix(file, "-wal"));
  const std::string originalLog = hadLog ? readBytes(withSuffix(file, "-wal")) : "";

  LogCapture log;
  {
    StoredPreferences prefs(file);
    EXPECT_TRUE(prefs.entries().empty());
    EXPECT_TRUE(prefs.persistent());
    // No damaged case holds 4 under CarID, so reading 4 back later can only come from this write.
    prefs.writeInt("CarID", 4);
  }
  const std::vector<fs::path> aside = movedAsideFiles(folder.path());
  ASSERT_EQ(aside.size(), 1u);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(aside[0].filename().string().rfind("prefs.sqlite3.corrupt-", 0), 0u) << aside[0];
  EXPECT_EQ(readBytes(aside[0]), originalBytes);
  if (hadLog) {
    EXPECT_EQ(readBytes(withSuffix(aside[0], "-wal")), originalLog);
  }
  // The space after the first path matters: the moved file's path begins with the original path,
  // so without it a line naming only the moved file would match both.
  const auto warnings = log.linesMentioning({file.string() + " ", aside[0].string()});
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].level, LogLevel::Warning);
  EXPECT_EQ(log.lines().size(), 1u);

  LogCapture secondLog;
  StoredPreferences reopened(file);
  EXPECT_EQ(reopened.readInt("CarID"), 4);
  EXPECT_EQ(reopened.entries().size(), 1u);
  EXPECT_TRUE(secondLog.lines().empty());
  EXPECT_EQ(movedAsideFiles(folder.path()).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Files, StoredPreferencesDamagedFile, ::testing::ValuesIn(damagedCases()),
                         [](const ::testing::TestParamInfo<DamagedCase>& testCase) { return std::string(testCase.param.name); });

TEST(StoredPreferencesDamagedFile, BadRowInTheLogStaysReadableInTheMovedFile) {
  TemporaryFolder folder;
  const fs::path file = folder / "prefs.sqlite3";
  makeBadRowInLog(file);
  { StoredPreferences prefs(file); }
  const std::vector<fs::path> aside = movedAsideFiles(folder.path());
  ASSERT_EQ(aside.size(), 1u);
  // The rows were only ever in the log, and SQLite looks for a log under the database's own name
  // plus "-wal". They can be read here only if the log was moved under the matching new name.
  RawDatabase moved(aside[0]);
  EXPECT_EQ(moved.query("SELECT key, kind, value FROM prefs ORDER BY key"),
            (std::vector<std::vector<std::string>>{{"CarID", "int", "1"}, {"Kota", "int", "Bandung"}}));
}

TEST(StoredPreferencesDamagedFile, EmptyFileIsAFreshStoreNotADamagedOne) {
  TemporaryFolder folder;
  const fs::path file = folder / "prefs.sqlite3";
  writeBytes(file, "");
  LogCapture log;
  {
    StoredPreferences prefs(file);
    EXPECT_TRUE(prefs.persistent());
    prefs.writeString("Kota", "Depok");
  }
  StoredPreferences reopened(file);
  EXPECT_EQ(reopened.readString("Kota"), "Depok");
  EXPECT_TRUE(movedAsideFiles(folder.path()).empty());
  EXPECT_TRUE(log.lines().empty());
}

// The stamp is local time, eight digits, a dash and six digits, so its 15 characters and the
// terminator fit the buffer.
std::string asideNameAt(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return std::string("prefs.sqlite3.corrupt-") + text;
}

TEST(StoredPreferencesDamagedFile, MovedAsideNamesNeverReplaceEarlierOnes) {
  TemporaryFolder folder;
  const fs::path file = folder / "prefs.sqlite3";
  // Take this second's and the next second's plain names, as if earlier damage had used them.
  const std::time_t now = std::time(nullptr);
  // Two seconds are taken so that a clock tick before the store opens still meets a used name.
  // Each file's content is its own name, which would reveal an overwrite.
  const std::vector<fs::path> earlier = {folder / asideNameAt(now), folder / asideNameAt(now + 1)};
  for (const fs::path& taken : earlier) writeBytes(taken, "earlier " + taken.filename().string());

  for (const char* garbage : {"first damaged file", "second damaged file"}) {
    // On the second pass this overwrites the fresh store left by the first, which closed at the
    // end of its pass.
    writeBytes(file, garbage);
    StoredPreferences prefs(file);
  }

  std::vector<std::string> contents;
  for (const fs::path& aside : movedAsideFiles(folder.path())) contents.push_back(readBytes(aside));
  // Sorting makes the comparison independent of the order in which the folder is listed. Four
  // distinct texts show that no moved file replaced another.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"earlier " + earlier[0].filename().string(),
                                                "earlier " + earlier[1].filename().string(),
                                                "first damaged file", "second damaged file"}));
}

}  // namespace
}  // namespace ravo
