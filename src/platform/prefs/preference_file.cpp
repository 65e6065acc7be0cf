#include "platform/prefs/preference_file.h"

#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <system_error>
#include <thread>
#include <utility>

#include "platform/core/log.h"
#include "platform/prefs/checkpoint_worker.h"
#include "platform/prefs/corrupt_file.h"
#include "platform/prefs/preference_file_check.h"

namespace ravo {
namespace {

namespace fs = std::filesystem;

// IF NOT EXISTS: another program may have made the table since the file was inspected; the
// file is then inspected again rather than given up.
constexpr const char* createTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK (kind IN ('int','string')), "
    "value NOT NULL)";

constexpr std::string_view upsertRow =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

constexpr const char* logPrefix = "Stored preferences: ";
constexpr const char* memoryOnly = "preferences are kept in memory only";

int milliseconds(std::chrono::milliseconds wait) { return static_cast<int>(wait.count()); }

fs::path withSuffix(const fs::path& file, const char* suffix) { return fs::path(file.native() + suffix); }

bool createParentFolder(const fs::path& path) {
  const fs::path folder = path.parent_path();
  if (folder.empty()) return true;
  std::error_code error;
  fs::create_directories(folder, error);
  if (!error) return true;
  logError(logPrefix + std::string("cannot create the folder ") + folder.string() + " (" +
           error.message() + "); " + memoryOnly);
  return false;
}

// Which file a path names: device and inode, or nothing when there is none.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool exists = false;
  bool operator==(const FileIdentity&) const = default;
};

FileIdentity identityOf(const fs::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return {};
  return {status.st_dev, status.st_ino, true};
}

// An open connection with what inspecting it found.
struct Attempt {
  sqlite::Connection db;
  FileInspection inspection;
  FileIdentity inspected;  // the file the inspection read
  bool readOnly = false;   // SQLite could open the file for reading only
};

// What keeps the store from being written, from the file system itself: SQLite reports the
// last system error it met, which for a read-only folder is its read-only fallback's "No such
// file or directory". "" when the folder and the file (if there is one) are writable.
std::string writeProblem(const fs::path& path) {
  std::error_code error;
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  // The folder first: the log and its index are made beside the file.
  for (const fs::path& target : {folder, path}) {
    if (target == path && !fs::exists(path, error)) continue;
    if (::access(target.c_str(), W_OK) != 0) return target.string() + " cannot be written: " + std::strerror(errno);
  }
  return {};
}

// Whether a write-ahead log beside `path` holds anything to replay: an empty one (left by a
// connection that could open the log but not write its index, as on a full disk) does not.
bool hasLogToReplay(const fs::path& path) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(withSuffix(path, "-wal"), error);
  return !error && size > 0;
}

// An empty file beside a log that holds commits: SQLite would take the empty file as a new
// database and start the log over, dropping what it holds. Both are kept aside instead.
bool emptyBesideALog(const fs::path& path) {
  std::error_code error;
  return fs::file_size(path, error) == 0 && !error && hasLogToReplay(path);
}

Attempt openAndInspect(const fs::path& path) {
  Attempt attempt;
  if (emptyBesideALog(path)) {
    attempt.inspection.verdict = FileVerdict::Foreign;
    attempt.inspection.reason = "it is empty but has a write-ahead log beside it";
    attempt.inspected = identityOf(path);
    return attempt;
  }
  const int code = sqlite::open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                attempt.db);
  if (code != SQLITE_OK) {
    attempt.inspection.verdict = FileVerdict::Unreadable;
    attempt.inspection.reason = sqlite::describeFailure(attempt.db.get(), code);
    attempt.db.close();
    return attempt;
  }
  // Closing must not fold a log into a file that may turn out foreign: keep its bytes as found.
  sqlite3_db_config(attempt.db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(attempt.db.get(), milliseconds(PreferenceFile::patientLockWait));
  attempt.inspection = inspectPreferenceFile(attempt.db.get());
  attempt.inspected = identityOf(path);
  attempt.readOnly = sqlite3_db_readonly(attempt.db.get(), "main") == 1;
  return attempt;
}

// Moves a foreign file out of the way; false (logged) when it has to stay where it is. Only the
// file that was inspected is moved: one that another program put in its place meanwhile is
// left where it is, to be inspected in turn.
bool setAside(const fs::path& path, Attempt& attempt) {
  attempt.db.close();
  if (identityOf(path) != attempt.inspected) return true;
  const MovedAside moved = moveCorruptFileAside(path);
  const std::string what = logPrefix + path.string() + " is not a valid preferences file (" +
                           attempt.inspection.reason + ")";
  if (!moved.moved) {
    logError(what + " and could not be moved aside (" + moved.failure + "); it is left untouched and " +
             memoryOnly);
    return false;
  }
  logWarning(what + "; moved it to " + moved.destination.string() + " and started with empty preferences");
  return true;
}

// The file could not be opened for writing. In a read-only folder or on a full disk SQLite
// cannot create the log's index beside it; if there is no log to replay, the file alone holds
// every value and can be read without locking.
PreferenceFile::Opened readWithoutWriting(const fs::path& path, const std::string& sqliteReason) {
  const std::string fromFileSystem = writeProblem(path);
  const std::string& reason = fromFileSystem.empty() ? sqliteReason : fromFileSystem;
  std::error_code error;
  if (fs::is_regular_file(path, error) && !hasLogToReplay(path)) {
    sqlite::Connection db;
    if (sqlite::openImmutable(path, db) == SQLITE_OK) {
      FileInspection inspection = inspectPreferenceFile(db.get());
      if (inspection.verdict == FileVerdict::Usable) {
        logError(logPrefix + std::string("cannot open ") + path.string() + " for writing (" + reason +
                 "); its values are used but changes are kept in memory only");
        return {nullptr, std::move(inspection.values)};
      }
    }
  }
  logError(logPrefix + std::string("cannot open ") + path.string() + " (" + reason + "); " + memoryOnly);
  return {};
}

// Switches to WAL, creates the table if needed, and stamps the layout version. Returns the SQLite
// code; `walMode` tells whether the log is in use.
int prepareForWriting(sqlite3* db, bool hasTable, bool& walMode) {
  walMode = false;
  sqlite::Statement journal;
  int code = sqlite::prepare(db, "PRAGMA journal_mode=WAL", 0, journal);
  if (code == SQLITE_OK) code = sqlite3_step(journal.get());
  if (code != SQLITE_ROW) return code;
  walMode = sqlite::columnText(journal.get(), 0) == "wal";
  journal.finalize();
  // NORMAL: a commit is written to the log but not synced; it survives a killed process, and
  // the next checkpoint syncs it. FULL would sync every commit, stalling the frame.
  code = sqlite::exec(db, "PRAGMA synchronous=NORMAL");
  if (code == SQLITE_OK) code = sqlite3_wal_autocheckpoint(db, 0);
  if (code == SQLITE_OK && !hasTable) code = sqlite::exec(db, createTable);
  // Also the first write of this session, so the log header's one sync happens here rather than
  // inside the game's first write.
  const std::string stampLayout = "PRAGMA user_version = " + std::to_string(preferenceLayoutVersion);
  if (code == SQLITE_OK) code = sqlite::exec(db, stampLayout.c_str());
  return code;
}

std::unique_ptr<CheckpointWorker> startWorker(const fs::path& path, std::chrono::milliseconds interval) {
  try {
    return std::make_unique<CheckpointWorker>(path, interval);
  } catch (const std::system_error& error) {
    logWarning(logPrefix + std::string("no checkpoint thread for ") + path.string() + " (" + error.what() +
               "); the log is folded into the file when the game closes");
    return nullptr;
  }
}

}  // namespace

PreferenceFile::Opened PreferenceFile::open(const fs::path& path, std::chrono::milliseconds checkpointInterval) {
  if (!createParentFolder(path)) return {};
  auto lock = std::make_unique<StoreLock>(path);
  if (lock->state() == StoreLock::State::TakenByAnother) {
    const std::string who = lock->owner() > 0 ? " (process " + std::to_string(lock->owner()) + ")" : "";
    logError(logPrefix + path.string() + " is in use by another copy of the game" + who +
             "; it is left alone and " + memoryOnly);
    return {nullptr, {}, true, lock->owner()};
  }
  Attempt attempt = openAndInspect(path);
  if (attempt.inspection.verdict == FileVerdict::Foreign) {
    if (!setAside(path, attempt)) return {};
    attempt = openAndInspect(path);
  }
  FileInspection& found = attempt.inspection;
  if (found.verdict == FileVerdict::Unreadable) return readWithoutWriting(path, found.reason);
  if (found.verdict == FileVerdict::Foreign) {
    logError(logPrefix + path.string() + " was replaced but is still not usable (" + found.reason + "); " +
             memoryOnly);
    return {};
  }
  if (attempt.readOnly) {
    logError(logPrefix + path.string() + " is read-only; its values are used but changes are kept in memory only");
    return {nullptr, std::move(found.values)};
  }
  if (found.layoutVersion > preferenceLayoutVersion) {
    logWarning(logPrefix + path.string() + " was written by a newer version of the game (layout " +
               std::to_string(found.layoutVersion) + "); its values are used but changes are kept in memory only");
    return {nullptr, std::move(found.values)};
  }

  sqlite3* db = attempt.db.get();
  // From here the file is ours: closing may fold the log in and delete it.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  bool walMode = false;
  sqlite::Statement upsert;
  int code = prepareForWriting(db, found.hasTable, walMode);
  if (code == SQLITE_OK && !found.hasTable) found = inspectPreferenceFile(db);
  if (code == SQLITE_OK && found.verdict != FileVerdict::Usable) {
    logError(logPrefix + path.string() + " was changed by another program while it was opened (" + found.reason +
             "); " + memoryOnly);
    return {};
  }
  if (code == SQLITE_OK) code = sqlite::prepare(db, upsertRow, SQLITE_PREPARE_PERSISTENT, upsert);
  if (code != SQLITE_OK) {
    const std::string fromFileSystem = writeProblem(path);
    logError(logPrefix + std::string("cannot write to ") + path.string() + " (" +
             (fromFileSystem.empty() ? sqlite::describeFailure(db, code) : fromFileSystem) +
             "); its values are used but changes are kept in memory only");
    return {nullptr, std::move(found.values)};
  }
  if (!walMode) {
    logWarning(logPrefix + path.string() + " cannot use a write-ahead log; every write will wait for the disk");
  }
  sqlite3_busy_timeout(db, milliseconds(lockWait));
  std::unique_ptr<CheckpointWorker> worker = walMode ? startWorker(path, checkpointInterval) : nullptr;
  std::unique_ptr<PreferenceFile> file(
      new PreferenceFile(path, std::move(lock), std::move(attempt.db), std::move(upsert), std::move(worker)));
  return {std::move(file), std::move(found.values)};
}

PreferenceFile::PreferenceFile(fs::path path, std::unique_ptr<StoreLock> lock, sqlite::Connection db,
                               sqlite::Statement upsert, std::unique_ptr<CheckpointWorker> worker)
    : path_(std::move(path)), lock_(std::move(lock)), db_(std::move(db)), upsert_(std::move(upsert)), worker_(std::move(worker)) {
  // Replaces the automatic checkpoint's hook (already off): only notes the length.
  sqlite3_wal_hook(db_.get(), &PreferenceFile::rememberLogLength, this);
}

int PreferenceFile::rememberLogLength(void* file, sqlite3*, const char*, int frames) {
  static_cast<PreferenceFile*>(file)->logFrames_ = frames;
  return SQLITE_OK;
}

PreferenceFile::~PreferenceFile() {
  if (lockEpisodes_ > 1)
    logInfo(logPrefix + path_.string() + " was locked by another program " + std::to_string(lockEpisodes_ - 1) +
            " more times; each time the changes waited in memory for the next save");
  // The worker's last checkpoint first; then closing the last connection deletes the log.
  worker_.reset();
  upsert_.finalize();
  db_.close();
}

SaveResult PreferenceFile::save(std::span<const PreferenceRow> rows) {
  if (!usable_) return SaveResult::Failed;
  if (rows.empty()) return SaveResult::Saved;
  return judge(rows.size() == 1 ? writeRow(rows.front()) : writeRowsTogether(rows));
}

SaveResult PreferenceFile::saveBeforeClosing(std::span<const PreferenceRow> rows) {
  sqlite3_busy_timeout(db_.get(), milliseconds(patientLockWait));
  const SaveResult result = save(rows);
  sqlite3_busy_timeout(db_.get(), milliseconds(lockWait));
  return result;
}

int PreferenceFile::writeRow(const PreferenceRow& row) {
  sqlite3_stmt* statement = upsert_.get();
  const bool isInt = row.kind == PreferenceKind::Int;
  int code = sqlite::bindText(statement, 1, row.key);
  if (code == SQLITE_OK) code = sqlite::bindText(statement, 2, isInt ? "int" : "string");
  if (code == SQLITE_OK) {
    code = isInt ? sqlite3_bind_int64(statement, 3, row.intValue) : sqlite::bindText(statement, 3, row.stringValue);
  }
  if (code == SQLITE_OK) code = sqlite3_step(statement);
  if (code == SQLITE_DONE) code = SQLITE_OK;
  if (code != SQLITE_OK) noteFailure(code);
  sqlite3_reset(statement);
  // The bindings point into the caller's strings; drop them before those go away.
  sqlite3_clear_bindings(statement);
  return code;
}

int PreferenceFile::writeRowsTogether(std::span<const PreferenceRow> rows) {
  sqlite3* db = db_.get();
  int code = sqlite::exec(db, "BEGIN IMMEDIATE");
  if (code != SQLITE_OK) return noteFailure(code);
  for (const PreferenceRow& row : rows) {
    if (code == SQLITE_OK) code = writeRow(row);
  }
  if (code == SQLITE_OK) {
    code = sqlite::exec(db, "COMMIT");
    if (code != SQLITE_OK) noteFailure(code);
  }
  if (code != SQLITE_OK && sqlite3_get_autocommit(db) == 0) sqlite::exec(db, "ROLLBACK");
  return code;
}

// Only an unbroken stream of writes makes the log this long: it leaves the worker no pause in
// which the log could start over, and the log would grow without bound. So the writer copies
// the rest of the log and starts it over itself; the write is already committed, this only
// delays its return. The checkpoint lock cannot be waited for through SQLite: while the worker
// holds it, give up and let the next write try, unless the log is twice the limit, then wait.
void PreferenceFile::restartLongLog() {
  const bool mustWait = logFrames_ >= 2 * CheckpointWorker::logLimitFrames;
  const auto giveUp = std::chrono::steady_clock::now() + patientLockWait;
  sqlite3_busy_timeout(db_.get(), 0);
  int code = SQLITE_BUSY;
  for (;;) {
    int logFrames = 0;
    int copiedFrames = 0;
    code = sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_RESTART, &logFrames, &copiedFrames);
    if (code != SQLITE_BUSY || !mustWait || std::chrono::steady_clock::now() >= giveUp) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  sqlite3_busy_timeout(db_.get(), milliseconds(lockWait));
  if (code == SQLITE_OK) logFrames_ = 0;
}

int PreferenceFile::noteFailure(int code) {
  lastFailure_ = sqlite::describeFailure(db_.get(), code);
  return code;
}

SaveResult PreferenceFile::judge(int code) {
  if (code == SQLITE_OK) {
    if (worker_) worker_->noteWrite(logFrames_);
    if (logFrames_ >= CheckpointWorker::logLimitFrames) restartLongLog();
    if (locked_) {
      locked_ = false;
      if (lockEpisodes_ == 1) logInfo(logPrefix + path_.string() + " is no longer locked; every change is saved");
    }
    return SaveResult::Saved;
  }
  if (sqlite::isLockContention(code)) {
    if (!locked_) {
      locked_ = true;
      // A program that takes the lock over and over would otherwise fill the log: the first
      // time is told, the rest are counted and told once when the file closes.
      if (++lockEpisodes_ == 1)
        logWarning(logPrefix + path_.string() + " is locked by another program (" + lastFailure_ +
                   "); changes are kept in memory and saved with the next change");
    }
    return SaveResult::Deferred;
  }
  usable_ = false;
  logError(logPrefix + std::string("cannot write to ") + path_.string() + " (" + lastFailure_ +
           "); from now on changes are kept in memory only");
  return SaveResult::Failed;
}

}  // namespace ravo
