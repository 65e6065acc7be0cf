// Helpers for the stored-preferences tests: temporary folders, raw SQLite access to craft or
// inspect files behind the store's back, and running code in a child process. Log lines are
// captured with the shared test::LogCapture.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/log_capture.h"

namespace ravo::prefs_test {

namespace fs = std::filesystem;
using test::LogCapture;

// A new empty folder under the system's temporary folder; removed with its contents.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const fs::path& path() const { return path_; }
  fs::path operator/(std::string_view name) const { return path_ / name; }

 private:
  fs::path path_;
};

// A plain SQLite connection; every failure throws std::runtime_error with SQLite's message.
class RawDatabase {
 public:
  explicit RawDatabase(const fs::path& file, int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  ~RawDatabase();
  RawDatabase(const RawDatabase&) = delete;
  RawDatabase& operator=(const RawDatabase&) = delete;

  sqlite3* get() const { return db_; }
  void exec(const std::string& sql);
  // Every row of `sql`, each column as text ("NULL" for null).
  std::vector<std::vector<std::string>> query(const std::string& sql);

 private:
  sqlite3* db_ = nullptr;
};

std::string readBytes(const fs::path& file);
void writeBytes(const fs::path& file, std::string_view bytes);
fs::path withSuffix(const fs::path& file, std::string_view suffix);

// Files in `folder` that the store moved aside: "<name>.corrupt-..." without companion suffixes.
std::vector<fs::path> movedAsideFiles(const fs::path& folder);

// Whether a copy of the database file alone (without its log) has the row `key`: true once a
// checkpoint has copied that write into the file.
bool databaseFileAloneHasKey(const fs::path& file, const std::string& key, const fs::path& scratch);

// The 32-byte header of the write-ahead log beside `file`; SQLite rewrites it only when the log
// starts over.
std::string logHeader(const fs::path& file);

// Runs `body` in a forked child process and returns the text it returned; adds a note when the
// child did not exit normally. The body must not use gtest assertions.
std::string runInChild(const std::function<std::string()>& body);

// In a child process running as root: drops the capabilities that let root ignore file modes,
// so read-only files and folders behave as they do for a player. Returns false when file modes
// still do not apply afterwards (the caller then skips).
bool makeFileModesApply(const fs::path& probeFolder);

}  // namespace ravo::prefs_test
