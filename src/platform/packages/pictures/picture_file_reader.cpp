/*
 * Opens a picture path once and decides from the open descriptor whether it may be read. The
 * constructor leaves either a size or a refusal, and once a refusal is set read() returns false.
 * The descriptor stays open until destruction, even for a refused file.
 */
#include "platform/packages/pictures/picture_file_reader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ravo {

namespace {

std::string systemReason(const char* what, int error) {
  if (error == ENOENT || error == ENOTDIR) return "it is gone";
  return std::string(what) + " (" + std::strerror(error) + ")";
}

}  // namespace

PictureFile::PictureFile(const std::filesystem::path& path) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) {
    refusal_ = systemReason("it cannot be opened", errno);
    return;
  }
  struct stat status {};
  // Asks about the open descriptor, not the path, so the checks hold for the file that is read
  // even if the path is renamed meanwhile.
  if (::fstat(fd_, &status) != 0) {
    refusal_ = systemReason("it cannot be read", errno);
  } else if (S_ISDIR(status.st_mode)) {
    refusal_ = "it is a folder";
  } else if (!S_ISREG(status.st_mode)) {
    refusal_ = "it is not a regular file";
  } else if (static_cast<unsigned long long>(status.st_size) > kMaxPictureFileBytes) {
    refusal_ = "it is " + std::to_string(status.st_size) + " bytes, more than the " +
               std::to_string(kMaxPictureFileBytes >> 20) + " MiB a picture may have";
  } else {
    size_ = static_cast<std::size_t>(status.st_size);
  }
}

PictureFile::~PictureFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool PictureFile::read(std::size_t count, std::vector<unsigned char>& out) {
  if (!refusal_.empty()) return false;
  out.resize(count);
  std::size_t done = 0;
  while (done < count) {
    // The explicit offset leaves the file position alone, so each call to read() starts at byte 0
    // again.
    const ssize_t n = ::pread(fd_, out.data() + done, count - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      refusal_ = systemReason("it cannot be read", errno);
      return false;
    }
    if (n == 0) break;  // shorter than it was a moment ago
    done += static_cast<std::size_t>(n);
  }
  out.resize(done);
  return true;
}

}  // namespace ravo
