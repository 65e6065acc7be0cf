/*
 * Decodes PNG and JPEG files into RGBA bitmaps, either at once or through a queue. A queued job
 * moves from waiting_ to finished_, and poll() hands its image to the job's callback on the thread
 * that calls poll(). With a worker thread the decoding happens between the two queues; without
 * one, poll() decodes too. mutex_ guards both queues, decoding_ and stopping_, while decoding and
 * callbacks run outside it. A queued picture that fails is logged and its callback is not called.
 */
#include "platform/packages/picture_loader.h"

#include <cstring>
#include <fstream>

#include <stb/stb_image.h>

#include "platform/core/log.h"

namespace ravo {

namespace {

// The first bytes of the two kinds of picture the game takes.
bool looksLikePngOrJpeg(const std::vector<unsigned char>& bytes) {
  static const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() >= sizeof png && std::memcmp(bytes.data(), png, sizeof png) == 0) return true;
  return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// Needs at least one byte; check() calls it only after looksLikePngOrJpeg() has accepted the data.
bool isJpeg(const std::vector<unsigned char>& bytes) { return bytes[0] == 0xFF; }

// A JPEG stream ends with the end-of-image marker; stb_image quietly fills a cut-off file with
// grey, so a truncated file is caught here.
bool jpegComplete(const std::vector<unsigned char>& bytes) {
  size_t end = bytes.size();
  while (end > 2 && bytes[end - 1] == 0) --end;  // some writers pad with zeros
  // For FF D9 00 00 the loop drops the two zeros, so the two bytes tested here are FF D9.
  return end >= 4 && bytes[end - 2] == 0xFF && bytes[end - 1] == 0xD9;
}

}  // namespace

std::string PictureLoader::check(const std::filesystem::path& path, Bitmap* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "it is gone or cannot be read";
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return "it cannot be read";
  if (!looksLikePngOrJpeg(bytes)) return "it is not a PNG or JPEG picture";
  if (isJpeg(bytes) && !jpegComplete(bytes)) return "it is truncated";
  const int size = static_cast<int>(std::min<size_t>(bytes.size(), INT32_MAX));
  int width = 0, height = 0, channels = 0;
  // Reads only the header, so an oversized picture is refused before memory for its pixels is
  // taken.
  if (!stbi_info_from_memory(bytes.data(), size, &width, &height, &channels))
    return std::string("it is corrupt (") + stbi_failure_reason() + ")";
  if (width > kMaxPictureSide || height > kMaxPictureSide)
    return "it is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, larger than 8192 x 8192";
  // The final 4 asks for RGBA whatever the file holds; channels still gets the file's own count.
  unsigned char* pixels = stbi_load_from_memory(bytes.data(), size, &width, &height, &channels, 4);
  if (!pixels) return std::string("it is corrupt or truncated (") + stbi_failure_reason() + ")";
  if (out) {
    out->width = width;
    out->height = height;
    out->rgba.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  }
  stbi_image_free(pixels);
  return {};
}

std::optional<Bitmap> PictureLoader::loadNow(const std::filesystem::path& path) {
  Bitmap image;
  const std::string reason = check(path, &image);
  if (!reason.empty()) {
    logWarning("cannot use the picture " + path.string() + ": " + reason);
    return std::nullopt;
  }
  return image;
}

PictureLoader::PictureLoader(bool useWorkerThread) {
  if (useWorkerThread) worker_ = std::thread([this] { work(); });
}

PictureLoader::~PictureLoader() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Jobs still waiting are dropped, so the join waits for at most the one decode in progress;
    // finished jobs not yet polled never reach their callbacks.
    waiting_.clear();
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void PictureLoader::decode(Job& job) {
  Bitmap image;
  job.reason = check(job.path, &image);
  if (job.reason.empty()) job.image = std::move(image);
}

void PictureLoader::loadLater(const std::filesystem::path& path, Done done) {
  {
    std::lock_guard lock(mutex_);
    waiting_.push_back({path, std::move(done), std::nullopt, {}});
  }
  wake_.notify_one();
}

void PictureLoader::work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
      if (stopping_) return;
      job = std::move(waiting_.front());
      waiting_.pop_front();
      // Counted under the same lock as the pop, so busy() stays true while the job is in neither
      // queue.
      ++decoding_;
    }
    decode(job);
    std::lock_guard lock(mutex_);
    --decoding_;
    finished_.push_back(std::move(job));
  }
}

void PictureLoader::poll() {
  std::vector<Job> done;
  {
    std::lock_guard lock(mutex_);
    if (!worker_.joinable())
      for (; !waiting_.empty(); waiting_.pop_front()) finished_.push_back(std::move(waiting_.front()));
    // Taking the whole list lets callbacks run without the lock, so one may call loadLater() or
    // busy() without a deadlock.
    done.swap(finished_);
  }
  if (!worker_.joinable())
    for (Job& job : done) decode(job);
  for (Job& job : done) {
    if (!job.image) {
      logWarning("cannot use the picture " + job.path.string() + ": " + job.reason);
      continue;
    }
    job.done(std::move(*job.image), job.path.string());
  }
}

bool PictureLoader::busy() const {
  std::lock_guard lock(mutex_);
  return !waiting_.empty() || decoding_ > 0 || !finished_.empty();
}

}  // namespace ravo
