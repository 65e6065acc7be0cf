// Stored preferences: the game's small persistent key-value store (settings, chosen car, ...).
//
// Each key holds either a 32-bit signed integer or a string, one kind at a time: writing the
// other kind replaces both kind and value. Keys are case-sensitive byte strings; any bytes are
// allowed in keys and values. There is no delete and no clear.
//
// Reads are answered from an in-memory copy of the whole store, so they are cheap enough for
// every physics step (readString hands out a reference, it never allocates). Every write
// updates memory and then saves that one value to the file before it returns: a process killed
// right after a write has returned keeps it. A write takes tens of microseconds: it appends to
// SQLite's write-ahead log without waiting for the disk or for a checkpoint (the exceptions,
// one short disk sync per few MiB of log and an unbroken stream of writes, are described in
// checkpoint_worker.h).
//
// Life cycle:
//   ravo::StoredPreferences prefs{configFolder / "prefs.sqlite3"};  // opens or creates the file
//   prefs.writeInt("CarID", 3);    // in memory, and in the file when this returns
//   prefs.readString("Gambar0");   // from memory
//   // on destruction: the write-ahead log is folded into the file and the file is closed
//
// The file is SQLite 3 in WAL mode with a single table:
//   CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK (kind IN ('int','string')),
//                      value NOT NULL)
// 'int' rows hold an INTEGER value, 'string' rows a TEXT value; PRAGMA user_version is 1.
//
// Nothing here throws, and no failure stops the game:
//  - A file that is not a preferences file (not SQLite, another schema, a bad row, truncated,
//    a trigger or an index on prefs beyond its key, an empty file beside a log holding rows)
//    is never written to. It is moved aside with its -wal/-shm/-journal companions to
//    "<name>.corrupt-YYYYMMDD-HHMMSS" (local time, "-2", "-3"... added if taken), one warning
//    names both paths, and the store starts empty in a fresh file.
//  - A file or folder that cannot be written (read-only, full disk, I/O error) is reported by
//    one log line; the store keeps working in memory and persistent() turns false.
//  - One copy of the game per file: a store holds an advisory lock on the file (store_lock.h)
//    while it is open. A second store on the same file, in any process, leaves the file alone,
//    logs that it is in use and lives in memory; takenByAnotherCopy() says so, for the game to
//    tell the player.
//  - A file locked by another program (a database tool) keeps the change in memory and saves
//    it with the next write or on destruction; persistent() is false meanwhile. The first time
//    is logged at once; later times are counted and logged once when the store closes.
//
// Threads: use a store from one thread (the game's main thread). Inside, a worker thread folds
// the write-ahead log into the file every couple of seconds; its log lines are queued for
// ravo::drainThreadLog().
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ravo {

class PreferenceFile;

// What a key currently holds.
enum class PreferenceKind { Int, String };

// One key and its value, as listed by StoredPreferences::entries().
struct PreferenceEntry {
  std::string key;
  PreferenceKind kind = PreferenceKind::Int;
  int32_t intValue = 0;     // the value of an Int key, 0 for a String key
  std::string stringValue;  // the value of a String key, empty for an Int key
};

class StoredPreferences {
 public:
  // How often the worker folds recent writes from the write-ahead log into the file.
  static constexpr std::chrono::milliseconds defaultCheckpointInterval{2000};

  // A store that lives in memory only (tests, benchmarks); persistent() is false.
  StoredPreferences() noexcept;
  // Opens the preferences file at `file`, creating it and its missing parent folders.
  explicit StoredPreferences(const std::filesystem::path& file,
                             std::chrono::milliseconds checkpointInterval =
                                 defaultCheckpointInterval) noexcept;
  // Saves changes still waiting for a lock, folds the log into the file, closes it.
  ~StoredPreferences();

  StoredPreferences(StoredPreferences&& other) noexcept;
  StoredPreferences& operator=(StoredPreferences&& other) noexcept;
  StoredPreferences(const StoredPreferences&) = delete;
  StoredPreferences& operator=(const StoredPreferences&) = delete;

  // The integer at `key`; 0 when the key is missing or holds a string.
  int32_t readInt(std::string_view key) const noexcept;
  // Sets `key` to the integer `value` (replacing a string), in memory and in the file.
  void writeInt(std::string_view key, int32_t value) noexcept;
  // The string at `key`; "" when the key is missing or holds an integer. Valid until the next
  // write to that key.
  const std::string& readString(std::string_view key) const noexcept;
  // Sets `key` to the string `value` (replacing an integer), in memory and in the file.
  void writeString(std::string_view key, std::string_view value) noexcept;
  // Whether `key` has ever been written (to either kind).
  bool hasKey(std::string_view key) const noexcept;
  // What `key` holds now: Int or String; none when it has never been written.
  std::optional<PreferenceKind> kindOf(std::string_view key) const noexcept;

  // Every key with its value, sorted by key bytes (for the console's listing).
  std::vector<PreferenceEntry> entries() const noexcept;
  // True while every value in memory is also in the file; false for an in-memory store, after
  // the file could not be opened or written, and while a change waits for another program's lock.
  bool persistent() const noexcept;

  // True when another copy of the game had the file open, so this store never touched it;
  // otherCopy() is that copy's process id (0 if unknown).
  bool takenByAnotherCopy() const noexcept { return takenByAnotherCopy_; }
  long otherCopy() const noexcept { return otherCopy_; }

  // Told after every write, once it is as saved as it will get: `saved` is persistent() then,
  // so a write told with saved true survives the process being killed from that moment on.
  using WriteListener = std::function<void(const PreferenceEntry& written, bool saved)>;
  void setWriteListener(WriteListener listener) noexcept { writeListener_ = std::move(listener); }

 private:
  struct StoredValue {
    PreferenceKind kind = PreferenceKind::Int;
    int32_t intValue = 0;
    std::string stringValue;
  };
  using ValueMap = std::map<std::string, StoredValue, std::less<>>;

  ValueMap::iterator slotFor(std::string_view key);  // finds or adds the key in memory
  void save(ValueMap::const_iterator slot);          // writes one value through to the file
  void saveWaitingChanges(bool closing);             // retries changes that met a lock
  void saveBeforeClosing() noexcept;                 // last try for waiting changes
  void tellWritten(ValueMap::const_iterator slot);   // calls the write listener

  ValueMap values_;                                 // the whole store; reads look here only
  std::set<std::string, std::less<>> waitingKeys_;  // changed keys not yet in the file
  std::unique_ptr<PreferenceFile> file_;            // null when in memory only
  bool lostChange_ = false;                         // a write failed before reaching the file
  bool takenByAnotherCopy_ = false;
  long otherCopy_ = 0;
  WriteListener writeListener_;
};

}  // namespace ravo
