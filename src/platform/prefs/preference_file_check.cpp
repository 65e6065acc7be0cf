#include "platform/prefs/preference_file_check.h"

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

#include "platform/prefs/sqlite_handle.h"

namespace ravo {
namespace {

struct ExpectedColumn {
  std::string_view name;
  std::string_view type;  // declared type; "" for no type (values keep their own type)
  bool primaryKey;
};

// The columns of the documented table, in order.
constexpr std::array<ExpectedColumn, 3> expectedColumns{{
    {"key", "TEXT", true},
    {"kind", "TEXT", false},
    {"value", "", false},
}};

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

FileInspection verdict(FileVerdict kind, std::string reason) {
  FileInspection result;
  result.verdict = kind;
  result.reason = std::move(reason);
  return result;
}

// A failed SQLite call: damage makes the file foreign, anything else makes it unreadable.
FileInspection sqliteFailure(sqlite3* db, int code) {
  return verdict(sqlite::isDamage(code) ? FileVerdict::Foreign : FileVerdict::Unreadable,
                 sqlite::describeFailure(db, code));
}

// Runs `sql` and calls `onRow(statement)` per row while it returns true. Returns SQLITE_OK when
// every row was seen or `onRow` stopped early, otherwise the failing SQLite code.
template <typename OnRow>
int forEachRow(sqlite3* db, std::string_view sql, OnRow onRow) {
  sqlite::Statement statement;
  int code = sqlite::prepare(db, sql, 0, statement);
  if (code != SQLITE_OK) return code;
  while ((code = sqlite3_step(statement.get())) == SQLITE_ROW) {
    if (!onRow(statement.get())) return SQLITE_OK;
  }
  return code == SQLITE_DONE ? SQLITE_OK : code;
}

// Reads a single integer result such as a count or a pragma value.
int readNumber(sqlite3* db, std::string_view sql, int64_t& out) {
  return forEachRow(db, sql, [&out](sqlite3_stmt* row) {
    out = sqlite3_column_int64(row, 0);
    return false;
  });
}

// Compares the prefs table's columns with the documented ones; empty when they match.
std::string columnProblem(sqlite3* db, int& code) {
  std::size_t seen = 0;
  std::string problem;
  code = forEachRow(db, "SELECT name, type, pk FROM pragma_table_info('prefs')",
                    [&](sqlite3_stmt* row) {
                      if (seen >= expectedColumns.size()) {
                        problem = "the prefs table has more columns than key, kind, value";
                        return false;
                      }
                      const ExpectedColumn& expected = expectedColumns[seen++];
                      const bool primaryKey = sqlite3_column_int(row, 2) == 1;
                      if (!sameIgnoringCase(sqlite::columnText(row, 0), expected.name) ||
                          !sameIgnoringCase(sqlite::columnText(row, 1), expected.type) ||
                          primaryKey != expected.primaryKey) {
                        problem = "the prefs table does not have the columns key, kind, value";
                        return false;
                      }
                      return true;
                    });
  if (code == SQLITE_OK && problem.empty() && seen == 0) problem = "there is no prefs table";
  if (code == SQLITE_OK && problem.empty() && seen < expectedColumns.size())
    problem = "the prefs table does not have the columns key, kind, value";
  return problem;
}

// Schema objects that change what a write does: any trigger (RAISE(IGNORE) would let a write
// report saved while nothing is stored) and any index on prefs beyond its key index (a UNIQUE
// or expression index can make writes fail). Other tables and their objects are left alone.
std::string schemaProblem(sqlite3* db, int& code) {
  std::string problem;
  code = forEachRow(db,
                    "SELECT type, name FROM sqlite_schema WHERE type = 'trigger' OR "
                    "(type = 'index' AND tbl_name = 'prefs' AND name <> 'sqlite_autoindex_prefs_1')",
                    [&problem](sqlite3_stmt* row) {
                      problem = "it has the " + std::string(sqlite::columnText(row, 0)) + " '" +
                                std::string(sqlite::columnText(row, 1)) + "', which a preferences file never has";
                      return false;
                    });
  return problem;
}

// Runs SQLite's whole check (b-trees, page counts, and that every index matches its table);
// empty when the database is sound. The quick check skips the indexes' contents, and a key index
// that points a key at another key's row sends the write there: that value is spoiled and the
// write is lost at the next start. The file is a few pages, so the whole check costs no more.
std::string structureProblem(sqlite3* db, int& code) {
  std::string problem;
  code = forEachRow(db, "PRAGMA integrity_check", [&problem](sqlite3_stmt* row) {
    const std::string_view line = sqlite::columnText(row, 0);
    if (line != "ok") problem = "damaged database: " + std::string(line);
    return false;
  });
  return problem;
}

const char* storageClassName(int type) {
  switch (type) {
    case SQLITE_INTEGER: return "an integer";
    case SQLITE_FLOAT: return "a real number";
    case SQLITE_TEXT: return "text";
    case SQLITE_BLOB: return "a blob";
    default: return "null";
  }
}

// Turns the current row of "SELECT key, kind, value" into `out`; returns why it cannot be a
// preference, or empty when it is one.
std::string readRow(sqlite3_stmt* row, PreferenceEntry& out) {
  if (sqlite3_column_type(row, 0) != SQLITE_TEXT) {
    return std::string("a row's key is ") + storageClassName(sqlite3_column_type(row, 0));
  }
  // Types first: reading a column as text converts it, after which its type is unspecified.
  const bool kindIsText = sqlite3_column_type(row, 1) == SQLITE_TEXT;
  const int valueType = sqlite3_column_type(row, 2);
  out.key = sqlite::columnText(row, 0);
  const std::string_view kind = sqlite::columnText(row, 1);
  const std::string where = "row '" + out.key + "'";
  if (kindIsText && kind == "int") {
    if (valueType != SQLITE_INTEGER) return where + " is 'int' but holds " + storageClassName(valueType);
    const int64_t value = sqlite3_column_int64(row, 2);
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
      return where + " holds " + std::to_string(value) + ", outside the 32-bit range";
    out.kind = PreferenceKind::Int;
    out.intValue = static_cast<int32_t>(value);
    return {};
  }
  if (kindIsText && kind == "string") {
    if (valueType != SQLITE_TEXT) return where + " is 'string' but holds " + storageClassName(valueType);
    out.kind = PreferenceKind::String;
    out.stringValue = sqlite::columnText(row, 2);
    return {};
  }
  return where + " has the unknown kind '" + std::string(kind) + "'";
}

// Reads every row into `values`; returns why a row cannot be a preference, or empty.
std::string rowProblem(sqlite3* db, std::vector<PreferenceEntry>& values, int& code) {
  std::string problem;
  code = forEachRow(db, "SELECT key, kind, value FROM prefs", [&](sqlite3_stmt* row) {
    PreferenceEntry entry;
    problem = readRow(row, entry);
    if (!problem.empty()) return false;
    values.push_back(std::move(entry));
    return true;
  });
  return problem;
}

}  // namespace

FileInspection inspectPreferenceFile(sqlite3* db) {
  // Reading the schema is the first access to the file: bytes that are not SQLite fail here.
  int64_t objectCount = 0;
  int code = readNumber(db, "SELECT count(*) FROM sqlite_schema", objectCount);
  if (code != SQLITE_OK) return sqliteFailure(db, code);

  int64_t layoutVersion = 0;
  code = readNumber(db, "PRAGMA user_version", layoutVersion);
  if (code != SQLITE_OK) return sqliteFailure(db, code);

  FileInspection result = verdict(FileVerdict::Usable, {});
  result.layoutVersion = static_cast<int>(layoutVersion);
  // The structure is checked even when the schema is empty: the table is about to be written
  // into these pages, and a damaged page would take the first values with it.
  std::string problem = structureProblem(db, code);
  if (code != SQLITE_OK) return sqliteFailure(db, code);
  if (!problem.empty()) return verdict(FileVerdict::Foreign, problem);
  if (objectCount == 0) return result;  // a new or empty database: the table gets created

  problem = columnProblem(db, code);
  if (code != SQLITE_OK) return sqliteFailure(db, code);
  if (!problem.empty()) return verdict(FileVerdict::Foreign, problem);

  problem = schemaProblem(db, code);
  if (code != SQLITE_OK) return sqliteFailure(db, code);
  if (!problem.empty()) return verdict(FileVerdict::Foreign, problem);

  problem = rowProblem(db, result.values, code);
  if (code != SQLITE_OK) return sqliteFailure(db, code);
  if (!problem.empty()) return verdict(FileVerdict::Foreign, problem);

  result.hasTable = true;
  return result;
}

}  // namespace ravo
