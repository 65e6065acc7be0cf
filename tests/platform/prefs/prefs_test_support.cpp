/*
 * Sets up and inspects the files the store tests work on, and runs code whose side effects must
 * not reach the test process. Setup failures mostly surface as std::runtime_error, which
 * runInChild() turns into report text when they occur in a child. A child's result travels back
 * through a pipe as one string. makeFileModesApply() changes the privileges of the calling process
 * for good, so it belongs inside such a child.
 */
#include "prefs_test_support.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace ravo::prefs_test {

TemporaryFolder::TemporaryFolder() {
  // mkdtemp() replaces the six X characters in place, so the pattern must be a writable string,
  // and it holds the real folder name afterwards.
  std::string pattern = (fs::temp_directory_path() / "ravo-prefs-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  // Tests make folders read-only; give the owner access back so everything can be removed.
  std::error_code error;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
  // A folder gets its permissions back before the iterator moves on into it. The error_code
  // overloads keep failures from throwing out of the destructor, and nofollow leaves the target of
  // a symbolic link alone.
  for (auto it = fs::recursive_directory_iterator(path_, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add | fs::perm_options::nofollow, error);
  }
  fs::remove_all(path_, error);
}

RawDatabase::RawDatabase(const fs::path& file, int flags) {
  const int code = sqlite3_open_v2(file.c_str(), &db_, flags | SQLITE_OPEN_URI, nullptr);
  if (code != SQLITE_OK) {
    // The text belongs to the connection, so it is copied before the close. The close is needed
    // here because a constructor that throws never gets its destructor run.
    const std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    sqlite3_close(db_);
    throw std::runtime_error("cannot open " + file.string() + ": " + message);
  }
}

RawDatabase::~RawDatabase() { sqlite3_close_v2(db_); }

void RawDatabase::exec(const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string text = message != nullptr ? message : "unknown error";
    sqlite3_free(message);
    throw std::runtime_error(sql + ": " + text);
  }
}

std::vector<std::vector<std::string>> RawDatabase::query(const std::string& sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    throw std::runtime_error(sql + ": " + sqlite3_errmsg(db_));
  }
  std::vector<std::vector<std::string>> rows;
  int code = SQLITE_OK;
  while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
    std::vector<std::string>& row = rows.emplace_back();
    for (int column = 0; column < sqlite3_column_count(statement); ++column) {
      // The text is fetched before its length, because the conversion to text can change the byte
      // count. Using that count keeps values with embedded NUL bytes whole.
      const auto* text = sqlite3_column_text(statement, column);
      row.emplace_back(text == nullptr ? "NULL"
                                       : std::string(reinterpret_cast<const char*>(text),
                                                     static_cast<std::size_t>(sqlite3_column_bytes(statement, column))));
    }
  }
  // Finalized before the check, so a failed step does not leak the statement when it throws.
  sqlite3_finalize(statement);
  if (code != SQLITE_DONE) throw std::runtime_error(sql + ": " + sqlite3_errmsg(db_));
  return rows;
}

std::string readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

fs::path withSuffix(const fs::path& file, std::string_view suffix) {
  // Appends to the name itself, giving "prefs.sqlite3-wal"; the path operator / would make the
  // suffix a separate component.
  return fs::path(file.native() + std::string(suffix));
}

std::vector<fs::path> movedAsideFiles(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    const auto endsWith = [&name](std::string_view end) {
      return name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
    };
    if (name.find(".corrupt-") == std::string::npos) continue;
    if (endsWith("-wal") || endsWith("-shm") || endsWith("-journal")) continue;
    found.push_back(entry.path());
  }
  // Directory order is unspecified, so sorting gives callers a stable result.
  std::sort(found.begin(), found.end());
  return found;
}

bool databaseFileAloneHasKey(const fs::path& file, const std::string& key, const fs::path& scratch) {
  try {
    std::error_code error;
    // Companions left from an earlier call would not match the new copy. With immutable=1 SQLite
    // then reads the copy without a log or locks, so a row found must be in the database file
    // itself. The key is pasted into the SQL and must not contain a single quote.
    fs::remove(withSuffix(scratch, "-wal"), error);
    fs::remove(withSuffix(scratch, "-shm"), error);
    writeBytes(scratch, readBytes(file));
    RawDatabase copy("file:" + scratch.string() + "?immutable=1", SQLITE_OPEN_READONLY);
    return copy.query("SELECT count(*) FROM prefs WHERE key = '" + key + "'").at(0).at(0) == "1";
  } catch (const std::exception&) {
    return false;  // caught the file mid-checkpoint, or the table is not there yet
  }
}

std::string logHeader(const fs::path& file) {
  std::ifstream in(withSuffix(file, "-wal"), std::ios::binary);
  std::string header(32, '\0');
  in.read(header.data(), static_cast<std::streamsize>(header.size()));
  // A missing log, or one shorter than 32 bytes, ends up here, so callers need a store that has
  // already written to its log.
  if (!in) throw std::runtime_error("cannot read the log header of " + file.string());
  return header;
}

namespace {

void writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
    if (written <= 0) return;
    done += static_cast<std::size_t>(written);
  }
}

std::string readAll(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t got = 0;
  while ((got = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(got));
  return text;
}

}  // namespace

std::string runInChild(const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  const pid_t child = fork();
  if (child < 0) return "fork failed";
  if (child == 0) {
    close(fds[0]);
    std::string report;
    try {
      report = body();
    } catch (const std::exception& error) {
      report = std::string("exception: ") + error.what();
    } catch (...) {
      report = "unknown exception";
    }
    writeAll(fds[1], report);
    _exit(0);  // skip the parent's test framework teardown
  }
  close(fds[1]);
  // Reading comes before waitpid(): a report larger than the pipe's buffer would otherwise block
  // the child in write() while the parent waits for it to exit.
  std::string report = readAll(fds[0]);
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += " [child ended with status " + std::to_string(status) + "]";
  return report;
}

bool makeFileModesApply(const fs::path& probeFolder) {
  if (geteuid() == 0) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (syscall(SYS_capget, &header, data) != 0) return false;
    // The three capabilities have the numbers 1, 2 and 3, so the mask is 2 + 4 + 8 = 14 and lies
    // in the first of the two data words. Starting from capget's result leaves the other
    // capabilities as they were.
    const std::uint32_t overrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);
    data[0].effective &= ~overrides;
    data[0].permitted &= ~overrides;
    data[0].inheritable &= ~overrides;
    if (syscall(SYS_capset, &header, data) != 0) return false;
  }
  const fs::path probe = probeFolder / "mode-probe";
  writeBytes(probe, "x");
  fs::permissions(probe, fs::perms::owner_read);
  const int fd = ::open(probe.c_str(), O_WRONLY);
  // Opening a read-only file for writing shows whether modes count, for root and other users
  // alike. errno is read at once, before close() or remove() could change it.
  const bool denied = fd < 0 && errno == EACCES;
  if (fd >= 0) close(fd);
  fs::remove(probe);
  return denied;
}

}  // namespace ravo::prefs_test
