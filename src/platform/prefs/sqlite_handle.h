// Small owning wrappers around the SQLite C API, used inside the preferences module only.
//
// Connection and Statement close/finalize what they own on destruction. The free functions
// turn SQLite result codes into the decisions the store makes (is it damage? is it a lock?)
// and into readable text for log lines.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace ravo::sqlite {

// Owns one database connection.
class Connection {
 public:
  Connection() = default;
  ~Connection();
  Connection(Connection&& other) noexcept;
  Connection& operator=(Connection&& other) noexcept;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  sqlite3* get() const { return db_; }  // the raw handle (null when closed)
  explicit operator bool() const { return db_ != nullptr; }
  void close();  // closes now; every statement must be finalized first

  friend int open(const std::filesystem::path& file, int flags, Connection& out);
  friend int openImmutable(const std::filesystem::path& file, Connection& out);

 private:
  sqlite3* db_ = nullptr;
};

// Owns one prepared statement.
class Statement {
 public:
  Statement() = default;
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  sqlite3_stmt* get() const { return statement_; }  // the raw handle (null when empty)
  explicit operator bool() const { return statement_ != nullptr; }
  void finalize();  // finalizes now

  friend int prepare(sqlite3* db, std::string_view sql, unsigned flags, Statement& out);

 private:
  sqlite3_stmt* statement_ = nullptr;
};

// Opens `file` with SQLITE_OPEN_* `flags` into `out`; returns the SQLite result code. On failure
// `out` still holds the handle (if SQLite made one) so the error message can be read.
int open(const std::filesystem::path& file, int flags, Connection& out);

// Opens `file` read-only without locking or looking at a write-ahead log ("immutable"): only
// for reading a file whose folder cannot be written, when it has no log beside it.
int openImmutable(const std::filesystem::path& file, Connection& out);

// Compiles `sql` into `out` with SQLITE_PREPARE_* `flags`; returns the SQLite result code.
int prepare(sqlite3* db, std::string_view sql, unsigned flags, Statement& out);

// Runs SQL that returns no rows of interest; returns the SQLite result code.
int exec(sqlite3* db, const char* sql);

// Binds UTF-8 text that stays alive until the statement is reset (never copied).
int bindText(sqlite3_stmt* statement, int index, std::string_view text);

// The text of column `index` of the current row, empty for NULL.
std::string_view columnText(sqlite3_stmt* statement, int index);

// SQLite's message for the last failure on `db` (or for `code` when there is no handle), with
// the operating system's reason when it is an I/O failure, e.g. "disk I/O error: File too large".
std::string describeFailure(sqlite3* db, int code);

// The file holds bytes SQLite cannot make sense of: not a database, or a damaged one.
bool isDamage(int code);

// Another connection holds a lock; trying again later may succeed.
bool isLockContention(int code);

}  // namespace ravo::sqlite
