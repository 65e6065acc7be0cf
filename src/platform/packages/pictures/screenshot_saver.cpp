#include "platform/packages/pictures/screenshot_saver.h"

#include <chrono>

#include "platform/core/log.h"
#include "platform/packages/pictures/picture_files.h"

namespace ravo {

namespace {

std::tm localNow() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm t{};
  localtime_r(&now, &t);
  return t;
}

}  // namespace

ScreenshotSaver::ScreenshotSaver(World& world, std::filesystem::path picturesFolder, Capture capture)
    : world_(world), folder_(std::move(picturesFolder)), capture_(std::move(capture)) {
  world_.provide<ScreenshotSaver>(this);
}

ScreenshotSaver::~ScreenshotSaver() {
  world_.provide<ScreenshotSaver>(nullptr);
  world_.removeModule(this);
}

void ScreenshotSaver::saveScreenshot(const std::string& fileName, const std::string& album, const std::string& fileType,
                                     ScreenArea area) {
  logInfo("Save screenshot to gallery " + fileName);
  pending_.push_back({fileName, album, fileType, area});
}

void ScreenshotSaver::saveImage(const Bitmap& image, const std::string& fileName, const std::string& album,
                                const std::string& fileType) {
  const std::string result = write(image, {fileName, album, fileType, {}});
  for (const auto& l : std::vector(imageSaved_)) l.call(result);
}

int ScreenshotSaver::onScreenshotTaken(Taken listener) {
  taken_.push_back({++lastId_, std::move(listener)});
  return lastId_;
}

int ScreenshotSaver::onScreenshotSaved(Saved listener) {
  saved_.push_back({++lastId_, std::move(listener)});
  return lastId_;
}

int ScreenshotSaver::onImageSaved(Saved listener) {
  imageSaved_.push_back({++lastId_, std::move(listener)});
  return lastId_;
}

void ScreenshotSaver::remove(int id) {
  std::erase_if(taken_, [id](const auto& l) { return l.id == id; });
  std::erase_if(saved_, [id](const auto& l) { return l.id == id; });
  std::erase_if(imageSaved_, [id](const auto& l) { return l.id == id; });
}

std::optional<Bitmap> ScreenshotSaver::cut(const Bitmap& whole, const ScreenArea& a) {
  if (a.whole()) return whole;
  if (a.x < 0 || a.y < 0 || a.width <= 0 || a.height <= 0 || a.x + a.width > whole.width || a.y + a.height > whole.height)
    return std::nullopt;
  Bitmap part{a.width, a.height, {}};
  part.rgba.reserve(static_cast<size_t>(a.width) * static_cast<size_t>(a.height) * 4);
  for (int y = a.y; y < a.y + a.height; ++y) {
    const uint8_t* row = whole.pixel(a.x, y);
    part.rgba.insert(part.rgba.end(), row, row + static_cast<size_t>(a.width) * 4);
  }
  return part;
}

void ScreenshotSaver::frameEnded() {
  if (pending_.empty()) return;
  const std::vector<Request> requests = std::exchange(pending_, {});
  const std::optional<Bitmap> frame = capture_ ? capture_() : std::nullopt;
  for (const Request& r : requests) {
    std::optional<Bitmap> image = frame ? cut(*frame, r.area) : std::nullopt;
    std::string result = "DENIED";
    if (!image) {
      logWarning("screenshot " + r.fileName + " not taken: " + (frame ? "the area lies outside the screen" : "nothing was drawn to capture"));
    } else {
      for (const auto& l : std::vector(taken_)) l.call(*image);
      result = write(*image, r);
    }
    for (const auto& l : std::vector(saved_)) l.call(result);
  }
}

std::string ScreenshotSaver::write(const Bitmap& image, const Request& r) {
  const PictureSaveResult saved = savePicture(image, folder_, r.album, r.fileName, r.fileType, localNow());
  if (saved.saved) return saved.path.string();
  logWarning("could not save " + saved.path.string() + ": " + saved.error);
  return "DENIED";
}

}  // namespace ravo
