/*
 * Encodes a bitmap as PNG or JPEG in memory and stores it under a time-stamped name. savePicture()
 * checks the names and the pixel buffer, makes the folder, encodes once, then tries numbered names
 * until writeNewFile() creates one. errno carries the reason from writeNewFile() back to that
 * loop, where EEXIST means try the next name and any other error ends the attempt.
 */
#include "platform/packages/pictures/picture_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <stb/stb_image_write.h>

namespace ravo {

namespace {

// Keeps the result inside the pictures folder: a slash could lead elsewhere, and an absolute path
// on the right of the / operator replaces the left side. A NUL would cut the name short at
// c_str().
bool plainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

void appendBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

std::string encode(const Bitmap& image, bool png) {
  std::string bytes;
  if (png)
    stbi_write_png_to_func(appendBytes, &bytes, image.width, image.height, 4, image.rgba.data(), image.width * 4);
  else
    stbi_write_jpg_to_func(appendBytes, &bytes, image.width, image.height, 4, image.rgba.data(), 90);
  return bytes;
}

// Writes all of `bytes` to a new file that must not exist yet; false with errno set otherwise.
bool writeNewFile(const std::filesystem::path& path, const std::string& bytes) {
  // O_EXCL makes the existence check and the creation one step, so a file that appears in between
  // is not overwritten.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : ENOSPC;
      ::close(fd);
      ::unlink(path.c_str());
      // close() and unlink() may change errno, and the caller decides by it.
      errno = error;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  // Some file systems report a failed write only at close, so this counts as a failure too.
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(path.c_str());
    errno = error;
    return false;
  }
  return true;
}

}  // namespace

std::string encodePng(const Bitmap& image) { return encode(image, true); }

// tm_mon counts from 0 and tm_year from 1900, so tm_hour 15, tm_mon 11 and tm_year 126 come out as
// 03, 12 and 26.
std::string pictureFileName(std::string_view fileName, std::string_view fileType, const std::tm& t) {
  // hh-mm-ss_dd-MM-yy, hours on the 12-hour clock (12 for noon and midnight), two-digit year.
  const int hour12 = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%02d-%02d-%02d_%02d-%02d-%02d", hour12, t.tm_min, t.tm_sec, t.tm_mday,
                t.tm_mon + 1, (t.tm_year + 1900) % 100);
  return std::string(fileName) + "_" + stamp + (fileType == "png" ? ".png" : ".jpg");
}

PictureSaveResult savePicture(const Bitmap& image, const std::filesystem::path& picturesFolder, std::string_view album,
                              std::string_view fileName, std::string_view fileType, const std::tm& localTime) {
  PictureSaveResult result;
  const std::filesystem::path folder = picturesFolder / std::string(album);
  result.path = folder / pictureFileName(fileName, fileType, localTime);
  if (!plainName(album) || !plainName(fileName)) {
    result.error = "the album and file name must be plain names";
    return result;
  }
  // The encoders read width x height x 4 bytes, so a shorter buffer would be read past its end.
  if (image.empty() || image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
    result.error = "there is no picture to save";
    return result;
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    result.error = "cannot make the folder " + folder.string() + ": " + ec.message();
    return result;
  }
  const std::string bytes = encode(image, fileType == "png");
  if (bytes.empty()) {
    result.error = "the picture could not be encoded";
    return result;
  }
  const std::filesystem::path first = result.path;
  for (int n = 1; n < 1000; ++n) {
    std::filesystem::path candidate = first;
    // Built from the first name each time, so the third try ends in -3, not -2-3.
    if (n > 1) candidate.replace_filename(first.stem().string() + "-" + std::to_string(n) + first.extension().string());
    result.path = candidate;
    if (writeNewFile(candidate, bytes)) {
      result.saved = true;
      return result;
    }
    if (errno != EEXIST) {
      result.error = std::strerror(errno);
      return result;
    }
  }
  result.error = "too many pictures with this name in one second";
  return result;
}

}  // namespace ravo
