// Reading a picture file's bytes without trusting what the path names.
//
// The player picks any path, and a stored path may name something else by the next start: a
// folder, a FIFO, a device, a file that cannot be read or that is far larger than any picture.
// Only regular files are read; opening never waits (a FIFO is refused, not waited on); the size
// is checked before anything is read; read errors are reasons, never exceptions.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace ravo {

// The largest picture file read at all (bytes); a photo from a phone is a few MiB.
inline constexpr std::size_t kMaxPictureFileBytes = std::size_t{128} << 20;

// An open picture file, refused or ready to read.
class PictureFile {
 public:
  explicit PictureFile(const std::filesystem::path& path);
  ~PictureFile();
  PictureFile(const PictureFile&) = delete;
  PictureFile& operator=(const PictureFile&) = delete;

  const std::string& refusal() const { return refusal_; }  // why it cannot be read; "" if it can
  std::size_t size() const { return size_; }               // bytes, as the file system says
  // Reads up to `count` bytes from the start into `out`; false with refusal() set on an error.
  bool read(std::size_t count, std::vector<unsigned char>& out);

 private:
  int fd_ = -1;
  std::size_t size_ = 0;
  std::string refusal_;
};

}  // namespace ravo
