// One copy of the game per preferences file: an advisory lock held for the store's lifetime.
//
// Two copies writing one file would each trust their own in-memory copy, and one would throw
// away or overwrite what the other confirmed (a damaged file moved aside twice, the table made
// twice). So a store takes an exclusive lock on "<file>-lock" beside the file before it looks
// at the file, and keeps it until it closes; the lock file holds the owner's process id. The
// lock is flock(2), which ends with the process, so a killed copy never leaves it behind, and
// which does not touch SQLite's own locks on the file.
//
// A folder where the lock file cannot be made (read-only, full) gives no lock; nothing can be
// written there by anyone, and the store reads the file without writing.
#pragma once

#include <filesystem>
#include <string>

namespace ravo {

class StoreLock {
 public:
  enum class State {
    Held,            // this store owns the file
    TakenByAnother,  // another copy of the game owns it; leave the file alone
    Unavailable,     // no lock file could be made; see problem()
  };

  explicit StoreLock(const std::filesystem::path& storeFile);
  ~StoreLock();  // releases the lock; the lock file stays
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

  State state() const { return state_; }
  long owner() const { return owner_; }                  // the other copy's process id, 0 if unknown
  const std::string& problem() const { return problem_; }  // why Unavailable
  static std::filesystem::path lockFileOf(const std::filesystem::path& storeFile);

 private:
  int fd_ = -1;
  State state_ = State::Unavailable;
  long owner_ = 0;
  std::string problem_;
};

}  // namespace ravo
