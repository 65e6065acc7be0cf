/*
 * Decides whether a file can serve as a picture and turns it into four-channel pixels, with an
 * empty reason as the sign of success. Immediate loads go straight through check(), while queued
 * ones travel as a Job from waiting_ through decode() to finished_, and poll() then runs their
 * callbacks. One mutex guards both queues, the decoding count and the stop flag, and is free while
 * a file is decoded or a callback runs. The thread starts in the constructor, so whether worker_
 * is joinable tells poll() who has to decode.
 */
#include "platform/packages/pictures/picture_loader.h"

#include <algorithm>
#include <new>

#include <stb/stb_image.h>

#include "platform/core/log.h"
#include "platform/packages/pictures/picture_file_reader.h"
#include "platform/packages/pictures/picture_format.h"

namespace ravo {

namespace {

// Enough of a file's start for a picture's header; a JPEG's frame header usually sits within it.
constexpr size_t kHeadBytes = 64 * 1024;

// Goes from cheap tests to costly ones: the first bytes, the declared size, the whole file's
// structure, then the decoder. The order matters because the second read takes in the entire file.
std::string checkFile(const std::filesystem::path& path, Bitmap* out) {
  PictureFile file(path);
  std::vector<unsigned char> bytes;
  if (!file.read(std::min(file.size(), kHeadBytes), bytes)) return file.refusal();
  const PictureFormat format = pictureFormat(bytes);
  if (format == PictureFormat::Unknown) return "it is not a PNG or JPEG picture";
  // The declared size decides how much may be read before the whole file is.
  int width = 0, height = 0;
  // Captures width and height by reference, so one test serves both the size found in the head and
  // the one stb_image reports later. A side of 8192 passes, 8193 is refused.
  const auto sizeProblem = [&]() -> std::string {
    if (width > kMaxPictureSide || height > kMaxPictureSide)
      return "it is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, larger than 8192 x 8192";
    if (file.size() > largestFileFor(width, height))
      return "it is " + std::to_string(file.size()) + " bytes, more than a " + std::to_string(width) + " x " +
             std::to_string(height) + " " + formatName(format) + " picture can take";
    return {};
  };
  const bool declaredInHead = declaredSize(format, bytes, width, height);
  // A frame header beyond the first 64 KiB puts this test off until stb_image has read the size,
  // still before pixels are decoded.
  if (std::string problem = declaredInHead ? sizeProblem() : ""; !problem.empty()) return problem;
  if (!file.read(file.size(), bytes)) return file.refusal();
  if (std::string problem = structureProblem(format, bytes); !problem.empty()) return problem;
  const int size = static_cast<int>(bytes.size());
  const std::string corrupt = std::string("it is a corrupt ") + formatName(format) + " file (";
  int channels = 0;
  if (!stbi_info_from_memory(bytes.data(), size, &width, &height, &channels)) return corrupt + stbi_failure_reason() + ")";
  if (std::string problem = sizeProblem(); !problem.empty()) return problem;
  // The final 4 asks for RGBA whatever the file holds, so the buffer is width x height x 4 bytes,
  // 24 for a 2 x 3 picture.
  unsigned char* pixels = stbi_load_from_memory(bytes.data(), size, &width, &height, &channels, 4);
  if (!pixels) return corrupt + stbi_failure_reason() + ")";
  if (out) {
    out->width = width;
    out->height = height;
    out->rgba.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  }
  stbi_image_free(pixels);
  return {};
}

}  // namespace

std::string PictureLoader::check(const std::filesystem::path& path, Bitmap* out) {
  try {
    return checkFile(path, out);
  } catch (const std::bad_alloc&) {
    return "there is not enough memory to read it";
  }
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
    // Set under the lock, so the worker cannot test the flag, miss the change and then sleep
    // through the wake-up. Pictures finished but not yet polled are dropped without a callback.
    stopping_ = true;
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

void PictureLoader::loadLater(const std::filesystem::path& path, Done done, Refused refused) {
  {
    std::lock_guard lock(mutex_);
    waiting_.push_back({path, std::move(done), std::move(refused), std::nullopt, {}});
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
      // Counts the job while it is in neither queue, so busy() does not turn false in the middle
      // of a decode.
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
    // Swapping the list out lets callbacks run unlocked: one that calls loadLater() would
    // otherwise lock a mutex its own thread holds. What it asks for waits for a later poll().
    done.swap(finished_);
  }
  if (!worker_.joinable())
    for (Job& job : done) decode(job);
  for (Job& job : done) {
    if (!job.image) {
      logWarning("cannot use the picture " + job.path.string() + ": " + job.reason);
      if (job.refused) job.refused(job.path.string(), job.reason);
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
