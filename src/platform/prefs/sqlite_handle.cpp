#include "platform/prefs/sqlite_handle.h"

#include <sqlite3.h>

#include <system_error>
#include <utility>

namespace ravo::sqlite {

Connection::~Connection() { close(); }

Connection::Connection(Connection&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    close();
    db_ = std::exchange(other.db_, nullptr);
  }
  return *this;
}

void Connection::close() {
  // sqlite3_close_v2 never fails for good: with statements still open it defers the close.
  if (db_ != nullptr) sqlite3_close_v2(std::exchange(db_, nullptr));
}

Statement::~Statement() { finalize(); }

Statement::Statement(Statement&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    finalize();
    statement_ = std::exchange(other.statement_, nullptr);
  }
  return *this;
}

void Statement::finalize() {
  if (statement_ != nullptr) sqlite3_finalize(std::exchange(statement_, nullptr));
}

int open(const std::filesystem::path& file, int flags, Connection& out) {
  out.close();
  return sqlite3_open_v2(file.c_str(), &out.db_, flags | SQLITE_OPEN_EXRESCODE, nullptr);
}

namespace {

// A path as the path part of an SQLite "file:" URI: only these three characters are special.
std::string uriPath(const std::filesystem::path& file) {
  std::string escaped;
  for (const char c : file.string()) {
    if (c == '%') escaped += "%25";
    else if (c == '?') escaped += "%3f";
    else if (c == '#') escaped += "%23";
    else escaped += c;
  }
  return escaped;
}

}  // namespace

int openImmutable(const std::filesystem::path& file, Connection& out) {
  const std::string uri = "file:" + uriPath(file) + "?immutable=1";
  out.close();
  return sqlite3_open_v2(uri.c_str(), &out.db_,
                         SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_EXRESCODE, nullptr);
}

int prepare(sqlite3* db, std::string_view sql, unsigned flags, Statement& out) {
  out.finalize();
  return sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), flags, &out.statement_,
                            nullptr);
}

int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

int bindText(sqlite3_stmt* statement, int index, std::string_view text) {
  // A null pointer would bind SQL NULL; an empty view may carry one.
  const char* bytes = text.data() != nullptr ? text.data() : "";
  // Null destructor = SQLITE_STATIC: SQLite reads the caller's bytes, the caller keeps them alive.
  return sqlite3_bind_text64(statement, index, bytes, text.size(), nullptr, SQLITE_UTF8);
}

std::string_view columnText(sqlite3_stmt* statement, int index) {
  const unsigned char* text = sqlite3_column_text(statement, index);
  if (text == nullptr) return {};
  const int size = sqlite3_column_bytes(statement, index);
  return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)};
}

std::string describeFailure(sqlite3* db, int code) {
  std::string text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  // The OS error number is only recorded for these two families; for others it may be stale.
  const int family = code & 0xff;
  if (db != nullptr && (family == SQLITE_IOERR || family == SQLITE_CANTOPEN)) {
    const int osError = sqlite3_system_errno(db);
    if (osError != 0) text += ": " + std::generic_category().message(osError);
  }
  return text;
}

bool isDamage(int code) {
  const int family = code & 0xff;
  return family == SQLITE_CORRUPT || family == SQLITE_NOTADB;
}

bool isLockContention(int code) {
  const int family = code & 0xff;
  return family == SQLITE_BUSY || family == SQLITE_LOCKED;
}

}  // namespace ravo::sqlite
