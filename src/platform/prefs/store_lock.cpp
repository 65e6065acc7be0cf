/*
 * Takes an exclusive flock, without waiting, on a file beside the store and records the holder's
 * process id in it. Construction ends with the lock held, with another holder's id read, or with a
 * problem text.
 */
#include "platform/prefs/store_lock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace ravo {

namespace {

// At most 31 bytes are read, so the zeroed buffer stays terminated: "4711\n" gives 4711, an empty
// file 0.
long readOwner(int fd) {
  char text[32] = {};
  const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  return n > 0 ? std::strtol(text, nullptr, 10) : 0;
}

void writeOwner(int fd) {
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
    // The id is only for the other copy's message; the lock itself is what counts.
  }
}

}  // namespace

std::filesystem::path StoreLock::lockFileOf(const std::filesystem::path& storeFile) {
  return std::filesystem::path(storeFile.native() + "-lock");
}

StoreLock::StoreLock(const std::filesystem::path& storeFile) {
  const std::filesystem::path file = lockFileOf(storeFile);
  bool writable = true;
  // Close-on-exec keeps a program started later from inheriting the descriptor, and the lock with
  // it.
  fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd_ < 0 && (errno == EACCES || errno == EROFS || errno == ENOSPC || errno == EDQUOT)) {
    writable = false;  // an existing lock file can still be locked through a read-only handle
    fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  }
  if (fd_ < 0) {
    problem_ = "cannot make the lock file " + file.string() + ": " + std::strerror(errno);
    return;
  }
  while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) {
      state_ = State::TakenByAnother;
      owner_ = readOwner(fd_);
    } else {
      problem_ = "cannot lock " + file.string() + ": " + std::strerror(errno);
    }
    ::close(fd_);
    fd_ = -1;
    return;
  }
  state_ = State::Held;
  // Written only under the lock, so a losing copy never overwrites the holder's id.
  if (writable) writeOwner(fd_);
}

StoreLock::~StoreLock() {
  // Closing releases the flock; the file stays, as deleting it could let two copies lock different
  // files of one name.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace ravo
