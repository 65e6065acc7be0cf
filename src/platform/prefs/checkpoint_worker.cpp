#include "platform/prefs/checkpoint_worker.h"

#include <sqlite3.h>

#include <array>
#include <string>
#include <utility>

#include "platform/core/log.h"
#include "platform/prefs/sqlite_handle.h"

namespace ravo {
namespace {

namespace fs = std::filesystem;

constexpr int workerOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;  // never creates

// Any read makes a connection look at the log; before that its checkpoints do nothing.
constexpr const char* readSomething = "SELECT count(*) FROM sqlite_schema";

// The worker's connections and the log-keeping steps; lives on the worker thread only.
class LogKeeper {
 public:
  explicit LogKeeper(fs::path file) : file_(std::move(file)) {}

  bool open();
  bool checkpointRound(int logFrames);  // true when the whole log is now in the database file
  void standAside() { releasePin(); }   // holds neither a snapshot nor the checkpoint lock
  void finish();

 private:
  struct Progress {
    int code = SQLITE_OK;
    int logFrames = 0;     // frames in the log
    int copiedFrames = 0;  // frames already copied into the database file
  };

  Progress checkpoint();
  void movePinToEnd();
  void releasePin();
  void report(int code, sqlite3* db, const char* doing);

  const fs::path file_;
  sqlite::Connection checkpointer_;
  std::array<sqlite::Connection, 2> pins_;  // take turns so one snapshot is always open
  int heldPin_ = -1;                        // index into pins_, -1 when none is held
  int lastReportedCode_ = SQLITE_OK;        // logs each kind of failure once in a row
};

bool LogKeeper::open() {
  int code = sqlite::open(file_, workerOpenFlags, checkpointer_);
  for (sqlite::Connection& pin : pins_) {
    if (code == SQLITE_OK) code = sqlite::open(file_, workerOpenFlags, pin);
  }
  if (code == SQLITE_OK) code = sqlite::exec(checkpointer_.get(), readSomething);
  if (code != SQLITE_OK) {
    report(code, checkpointer_.get(), "cannot open for checkpoints; the log is folded in on close");
    return false;
  }
  movePinToEnd();  // the layout stamp written on opening is not copied yet
  return true;
}

LogKeeper::Progress LogKeeper::checkpoint() {
  Progress progress;
  progress.code = sqlite3_wal_checkpoint_v2(checkpointer_.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                            &progress.logFrames, &progress.copiedFrames);
  if (progress.code == SQLITE_OK) {
    lastReportedCode_ = SQLITE_OK;
  } else if (!sqlite::isLockContention(progress.code)) {
    // Contention: another checkpoint is running (the writer starting an over-long log over,
    // or another program). Fine; next round.
    report(progress.code, checkpointer_.get(), "checkpoint failed; retrying later");
  }
  return progress;
}

bool LogKeeper::checkpointRound(int logFrames) {
  if (logFrames >= CheckpointWorker::logRestartFrames) {
    // Long enough: with no snapshot held and everything copied, the next write starts it over
    // (and pays the one header sync).
    releasePin();
  } else {
    // The snapshot moves first, while the newest frames are not yet copied: a snapshot taken
    // when everything is copied reads the database file alone and would not hold the log.
    movePinToEnd();
  }
  const Progress progress = checkpoint();
  return progress.code == SQLITE_OK && progress.copiedFrames == progress.logFrames;
}

void LogKeeper::finish() {
  releasePin();
  checkpoint();
}

void LogKeeper::movePinToEnd() {
  const int next = heldPin_ == 0 ? 1 : 0;
  sqlite3* db = pins_[static_cast<std::size_t>(next)].get();
  const int code = sqlite::exec(db, "BEGIN; SELECT count(*) FROM sqlite_schema;");
  if (code != SQLITE_OK) {
    // Without a fresh snapshot the old one stays; only the next checkpoint copies less.
    sqlite::exec(db, "ROLLBACK");
    report(code, db, "cannot take a read snapshot");
    return;
  }
  releasePin();
  heldPin_ = next;
}

void LogKeeper::releasePin() {
  if (heldPin_ < 0) return;
  sqlite::exec(pins_[static_cast<std::size_t>(heldPin_)].get(), "COMMIT");
  heldPin_ = -1;
}

void LogKeeper::report(int code, sqlite3* db, const char* doing) {
  if (code == lastReportedCode_) return;
  lastReportedCode_ = code;
  logFromAnyThread(LogLevel::Warning, "Stored preferences: " + file_.string() + ": " + doing + " (" +
                                          sqlite::describeFailure(db, code) + ")");
}

}  // namespace

CheckpointWorker::CheckpointWorker(fs::path file, std::chrono::milliseconds interval)
    : file_(std::move(file)), interval_(interval), thread_([this] { run(); }) {}

CheckpointWorker::~CheckpointWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void CheckpointWorker::noteWrite(int logFrames) noexcept {
  logFrames_.store(logFrames, std::memory_order_relaxed);
  writesSinceCheckpoint_.store(true, std::memory_order_relaxed);
  const bool wakeEarly = logFrames >= logRestartFrames && logFrames < logLimitFrames;
  if (wakeEarly && !wakeRequested_.exchange(true, std::memory_order_relaxed)) {
    // No lock taken: a wake-up the worker misses only delays the round to its usual time.
    wake_.notify_one();
  }
}

bool CheckpointWorker::waitForNextRound() {
  std::unique_lock lock(mutex_);
  wake_.wait_for(lock, interval_,
                 [this] { return stopping_ || wakeRequested_.load(std::memory_order_relaxed); });
  wakeRequested_.store(false, std::memory_order_relaxed);
  return !stopping_;
}

void CheckpointWorker::run() {
  LogKeeper keeper(file_);
  const bool ready = keeper.open();
  while (waitForNextRound()) {
    if (!ready || !writesSinceCheckpoint_.exchange(false, std::memory_order_relaxed)) continue;
    const int logFrames = logFrames_.load(std::memory_order_relaxed);
    bool done = false;
    if (logFrames >= logLimitFrames) {
      keeper.standAside();  // the writer is starting the log over; it needs the checkpoint lock
    } else {
      done = keeper.checkpointRound(logFrames);
    }
    // Not all copied yet (frames after the snapshot, a failure, standing aside): next round.
    if (!done) writesSinceCheckpoint_.store(true, std::memory_order_relaxed);
  }
  if (ready) keeper.finish();
}

}  // namespace ravo
