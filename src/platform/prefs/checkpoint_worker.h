// The background thread that folds the write-ahead log (WAL) into the preferences file.
//
// Why a thread: SQLite's automatic checkpoint runs inside a commit and can take 10 ms or more.
// The writing connection has it turned off, so a write only appends to the log; this worker runs
// PASSIVE checkpoints on connections of its own. A PASSIVE checkpoint takes no lock a writer
// needs and never waits, so no write ever waits for a checkpoint. Each checkpoint also syncs the
// log, which bounds what a power cut can take (synchronous=NORMAL does not sync commits).
//
// Why it keeps a read snapshot open (a "pin"): once a checkpoint has copied the whole log, the
// next write starts the log over and SQLite syncs the new log header to disk inside that write
// (an fdatasync: a millisecond or more on real disks). Starting over needs every reader of the
// log gone, so the worker keeps one snapshot of the log open, moving it to the end of the log
// just before each checkpoint; the log then just grows. Once it is logRestartFrames long, the
// worker checkpoints without a snapshot so the next write starts it over: one sync per that
// many frames instead of one per checkpoint. The log is deleted when the store closes.
//
// Starting over needs a pause between writes longer than a checkpoint. An unbroken stream of
// writes never leaves one; past logLimitFrames the worker pauses and the writer starts the log
// over itself (PreferenceFile), a bounded stall that only such a stream can cause.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace ravo {

class CheckpointWorker {
 public:
  // Log length (frames of one page each, 4 KiB by default) at which the log is started over.
  static constexpr int logRestartFrames = 1024;
  // Log length at which the writer starts the log over itself (see PreferenceFile); the worker
  // then stays out of its way.
  static constexpr int logLimitFrames = 8192;

  // Starts the thread for the existing database `file`; it checkpoints every `interval` after
  // writes. Throws std::system_error if no thread can be started.
  CheckpointWorker(std::filesystem::path file, std::chrono::milliseconds interval);
  // Lets go of the snapshot, checkpoints the whole log, closes its connections, joins.
  ~CheckpointWorker();
  CheckpointWorker(const CheckpointWorker&) = delete;
  CheckpointWorker& operator=(const CheckpointWorker&) = delete;

  // Tells the worker a write was committed and the log is now `logFrames` long. Never blocks;
  // between logRestartFrames and logLimitFrames it wakes the worker early (once per round).
  void noteWrite(int logFrames) noexcept;

 private:
  void run();
  bool waitForNextRound();  // false once the destructor asks the thread to stop

  const std::filesystem::path file_;
  const std::chrono::milliseconds interval_;
  std::atomic<bool> writesSinceCheckpoint_{false};
  std::atomic<int> logFrames_{0};           // log length after the latest write
  std::atomic<bool> wakeRequested_{false};  // set by noteWrite, cleared by each round
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;  // guarded by mutex_
  std::thread thread_;     // last: starts once everything above is ready
};

}  // namespace ravo
