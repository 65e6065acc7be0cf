// PictureLoader: reads PNG and JPEG files into images for the game (the picture a player paints
// a vehicle with), at once or without stalling the frame.
//
// A file is refused, with a log line naming it and the reason, when it is gone or unreadable,
// not a regular file (a folder, a FIFO, a device), not a PNG or JPEG picture, truncated or
// corrupt (a PNG chunk with a wrong checksum, a JPEG whose coded data ends before its frame is
// complete; picture_format.h; the reason names the format), larger than 8192 x 8192 pixels, or
// larger in bytes than its declared size can need (checked before the file is read whole). A
// refused load never calls `done`, but calls `refused` (when given) with the path and the
// reason, so the game can say so on screen. Nothing here throws or waits on what the path names.
// loadLater() decodes on a worker thread and calls back on the main
// thread from poll(), which the host calls once a frame (a later frame than the request).
// Without the worker (the headless host) poll() decodes what was asked before it, so a
// scripted run calls back in the same frame every time.
#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/bitmap.h"

namespace ravo {

inline constexpr int kMaxPictureSide = 8192;  // pixels

class PictureLoader {
 public:
  using Done = std::function<void(Bitmap image, const std::string& path)>;
  using Refused = std::function<void(const std::string& path, const std::string& reason)>;

  explicit PictureLoader(bool useWorkerThread = true);
  ~PictureLoader();  // finishes the picture being decoded, drops the rest
  PictureLoader(const PictureLoader&) = delete;
  PictureLoader& operator=(const PictureLoader&) = delete;

  // Decodes now; nothing (logged) when refused.
  static std::optional<Bitmap> loadNow(const std::filesystem::path& path);
  // The reason a file is refused, or "" if it reads as a picture (used by loadNow).
  static std::string check(const std::filesystem::path& path, Bitmap* out);

  void loadLater(const std::filesystem::path& path, Done done, Refused refused = {});
  void poll();           // main thread: calls back for finished pictures
  bool busy() const;     // pictures still waiting or decoding

 private:
  struct Job {
    std::filesystem::path path;
    Done done;
    Refused refused;
    std::optional<Bitmap> image;
    std::string reason;
  };
  void work();
  static void decode(Job& job);

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> waiting_;
  std::vector<Job> finished_;
  int decoding_ = 0;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace ravo
