// The file side of the stored preferences: opening (with every check), saving values, closing.
//
// Opening decides what the store can do with the file at a path:
//   usable file or no file   -> values loaded, writable PreferenceFile returned
//   foreign or damaged file  -> moved aside (warning), a fresh file is created and returned
//   read-only, newer layout  -> values loaded, no PreferenceFile (memory only), one log line
//   cannot open at all       -> no values, no PreferenceFile (memory only), one log line
//   another copy has it      -> the file is not touched; no values, memory only, one log line
//
// The store's lock (store_lock.h) is taken before the file is looked at and is held by the
// returned PreferenceFile, so two copies of the game never inspect, move aside or create the
// file at once.
//
// Locking: in WAL mode readers never block the writer, and this process has one writing
// connection. The checkpoint worker only runs PASSIVE checkpoints, which never take the write
// lock. So the write lock can only be held by another program using the same file (a second
// copy of the game, a database tool); a write waits at most lockWait for it, then the change is
// deferred and retried with the next write, rather than stalling a frame or being dropped.
// (The one checkpoint the writer runs itself, for an over-long log, is after its own commit.)
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/sqlite_handle.h"
#include "platform/prefs/store_lock.h"
#include "platform/prefs/stored_preferences.h"

namespace ravo {

class CheckpointWorker;

// One value to save; views into the caller's memory, read during the call only.
struct PreferenceRow {
  std::string_view key;
  PreferenceKind kind = PreferenceKind::Int;
  int32_t intValue = 0;
  std::string_view stringValue;
};

// What became of a save.
enum class SaveResult {
  Saved,     // committed to the log; survives the process being killed from here on
  Deferred,  // another program holds the lock; nothing written, try again later
  Failed,    // the file cannot be written any more; logged once, later saves fail quietly
};

class PreferenceFile {
 public:
  // The longest a write waits for another program's lock.
  static constexpr std::chrono::milliseconds lockWait{1};
  // The longest opening, the last save on closing, and starting an over-long log over wait.
  static constexpr std::chrono::milliseconds patientLockWait{200};

  // What open() found: the file to write to (null when in memory only) and its values.
  struct Opened {
    std::unique_ptr<PreferenceFile> file;
    std::vector<PreferenceEntry> values;
    bool takenByAnotherCopy = false;
    long otherCopy = 0;  // its process id, 0 if unknown
  };

  // Opens or creates the file at `path` as described above; logs what went wrong, if anything.
  static Opened open(const std::filesystem::path& path, std::chrono::milliseconds checkpointInterval);

  // Stops the checkpoint worker (after a last checkpoint) and closes the file.
  ~PreferenceFile();
  PreferenceFile(const PreferenceFile&) = delete;
  PreferenceFile& operator=(const PreferenceFile&) = delete;

  // Saves `rows`, all of them in one transaction, waiting at most lockWait for a lock.
  SaveResult save(std::span<const PreferenceRow> rows);
  // Same, waiting up to patientLockWait: for the last save before the store closes.
  SaveResult saveBeforeClosing(std::span<const PreferenceRow> rows);
  // False once a save has Failed.
  bool usable() const { return usable_; }

 private:
  PreferenceFile(std::filesystem::path path, std::unique_ptr<StoreLock> lock, sqlite::Connection db,
                 sqlite::Statement upsert, std::unique_ptr<CheckpointWorker> worker);

  int writeRow(const PreferenceRow& row);                         // SQLite code
  int writeRowsTogether(std::span<const PreferenceRow> rows);     // SQLite code
  int noteFailure(int code);                                      // keeps SQLite's message
  SaveResult judge(int code);                                     // result, logging, worker
  void restartLongLog();  // past CheckpointWorker::logLimitFrames, see below
  static int rememberLogLength(void* file, sqlite3*, const char*, int frames);  // WAL hook

  std::filesystem::path path_;
  std::unique_ptr<StoreLock> lock_;  // released last, after the file is closed
  sqlite::Connection db_;
  sqlite::Statement upsert_;                  // kept prepared: INSERT ... ON CONFLICT DO UPDATE
  std::unique_ptr<CheckpointWorker> worker_;  // null when not in WAL mode or no thread
  std::string lastFailure_;                   // SQLite's message for the last failed call
  int logFrames_ = 0;                         // log length after the last commit
  bool usable_ = true;
  bool locked_ = false;        // the last save met another program's lock
  int lockEpisodes_ = 0;       // runs of lock-deferred saves; only the first is logged at once
};

}  // namespace ravo
