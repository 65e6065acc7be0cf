#include "platform/packages/pictures/picture_loader.h"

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

bool isJpeg(const std::vector<unsigned char>& bytes) { return bytes[0] == 0xFF; }

// A JPEG stream ends with the end-of-image marker; stb_image quietly fills a cut-off file with
// grey, so a truncated file is caught here.
bool jpegComplete(const std::vector<unsigned char>& bytes) {
  size_t end = bytes.size();
  while (end > 2 && bytes[end - 1] == 0) --end;  // some writers pad with zeros
  return end >= 4 && bytes[end - 2] == 0xFF && bytes[end - 1] == 0xD9;
}

// The Huffman tables of one DHT segment: each a class/slot byte, 16 counts of codes by length,
// and that many symbols, within the segment. A JPEG table holds at most 256 symbols.
bool huffmanSegmentFits(const std::vector<unsigned char>& bytes, size_t at, size_t length) {
  if (length < 2 || at + length - 2 > bytes.size()) return false;
  const size_t end = at + length - 2;
  while (at < end) {
    if (at + 17 > end) return false;
    size_t symbols = 0;
    for (size_t i = 1; i <= 16; ++i) symbols += bytes[at + i];
    if (symbols > 256) return false;
    at += 17 + symbols;
  }
  return at == end;
}

// stb_image trusts a JPEG's Huffman table counts and writes past its tables when they add up
// to more than 256, or when a table runs past the end of the file; such files are refused here,
// before decoding. Walks the markers, stepping over the coded data after each scan header.
bool jpegHuffmanTablesFit(const std::vector<unsigned char>& bytes) {
  size_t i = 2;  // after the start-of-image marker
  while (i + 1 < bytes.size()) {
    const unsigned char marker = bytes[i + 1];
    if (bytes[i] != 0xFF || marker == 0x00 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
      i += bytes[i] == 0xFF ? 2 : 1;  // coded data, a stuffed 0xFF, a restart marker
      continue;
    }
    if (marker == 0xFF) {  // fill byte before a marker
      ++i;
      continue;
    }
    if (marker == 0xD9) return true;  // end of image
    if (i + 4 > bytes.size()) return marker != 0xC4;
    const size_t length = static_cast<size_t>(bytes[i + 2]) << 8 | bytes[i + 3];  // counts its own two bytes
    if (marker == 0xC4 && !huffmanSegmentFits(bytes, i + 4, length)) return false;
    i += 2 + length;
  }
  return true;
}

}  // namespace

std::string PictureLoader::check(const std::filesystem::path& path, Bitmap* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "it is gone or cannot be read";
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return "it cannot be read";
  if (!looksLikePngOrJpeg(bytes)) return "it is not a PNG or JPEG picture";
  if (isJpeg(bytes) && !jpegComplete(bytes)) return "it is truncated";
  if (isJpeg(bytes) && !jpegHuffmanTablesFit(bytes)) return "it is corrupt (bad Huffman table)";
  const int size = static_cast<int>(std::min<size_t>(bytes.size(), INT32_MAX));
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(bytes.data(), size, &width, &height, &channels))
    return std::string("it is corrupt (") + stbi_failure_reason() + ")";
  if (width > kMaxPictureSide || height > kMaxPictureSide)
    return "it is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, larger than 8192 x 8192";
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
