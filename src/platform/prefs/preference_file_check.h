// Deciding whether an open SQLite database is a preferences file, and reading its values.
//
// Reading only: nothing here writes to the database, so a file judged foreign can be moved aside
// with its bytes exactly as they were found.
#pragma once

#include <string>
#include <vector>

#include "platform/prefs/stored_preferences.h"

struct sqlite3;

namespace ravo {

// The layout this module writes; stored as PRAGMA user_version.
inline constexpr int preferenceLayoutVersion = 1;

// What inspecting a database found.
enum class FileVerdict {
  Usable,      // an empty database, or the prefs table with only valid rows
  Foreign,     // not a preferences file, or a damaged one: move it aside, never write to it
  Unreadable,  // could not be read (locked, I/O error, no permission): leave it alone
};

struct FileInspection {
  FileVerdict verdict = FileVerdict::Unreadable;
  std::string reason;                   // why it is not Usable, for the log line
  bool hasTable = false;                // Usable and already holds the prefs table
  int layoutVersion = 0;                // PRAGMA user_version (0: written by another tool)
  std::vector<PreferenceEntry> values;  // every row, when Usable
};

// Checks the schema, the database structure and every row of `db`, and reads the values.
FileInspection inspectPreferenceFile(sqlite3* db);

}  // namespace ravo
