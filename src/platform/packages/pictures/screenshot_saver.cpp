/*
 * Carries pictures from a request to a written file and a report, across two threads. Screenshot
 * requests wait in pending_ until frameEnded() captures and cuts them; given images go straight to
 * queue(). A Write then sits in two lists: toWrite_, which the worker empties, and writes_, which
 * the main thread keeps in request order until report() has told the listeners. The mutex guards
 * toWrite_, the stop flag and the handover of each result, while the listeners and writes_ belong
 * to the main thread.
 */
#include "platform/packages/pictures/screenshot_saver.h"

#include <chrono>

#include "platform/core/log.h"

namespace ravo {

namespace {

// Uses localtime_r because the default writer runs on the worker, and plain localtime shares one
// static buffer between threads.
std::tm localNow() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm t{};
  localtime_r(&now, &t);
  return t;
}

}  // namespace

ScreenshotSaver::ScreenshotSaver(World& world, std::filesystem::path picturesFolder, Capture capture)
    : world_(world), folder_(std::move(picturesFolder)), capture_(std::move(capture)) {
  // The folder is copied into the writer, and the time is read when the file is written, not when
  // it was asked for.
  writer_ = [folder = folder_](const Bitmap& image, const std::string& album, const std::string& fileName,
                               const std::string& fileType) {
    return savePicture(image, folder, album, fileName, fileType, localNow());
  };
  world_.provide<ScreenshotSaver>(this);
}

// Queued pictures still reach the writer, but their results are not reported from here;
// finishWrites() has to run first for that.
ScreenshotSaver::~ScreenshotSaver() {
  world_.provide<ScreenshotSaver>(nullptr);
  world_.removeModule(this);
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;  // the worker writes what is queued, then ends
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void ScreenshotSaver::setWriter(Writer writer) { writer_ = std::move(writer); }

void ScreenshotSaver::saveScreenshot(const std::string& fileName, const std::string& album, const std::string& fileType,
                                     ScreenArea area) {
  logInfo("Save screenshot to gallery " + fileName);
  pending_.push_back({fileName, album, fileType, area});
}

void ScreenshotSaver::saveImage(const Bitmap& image, const std::string& fileName, const std::string& album,
                                const std::string& fileType) {
  queue(image, {fileName, album, fileType, {}}, false);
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

// The three lists draw ids from one counter, so an id matches at most one listener.
void ScreenshotSaver::remove(int id) {
  std::erase_if(taken_, [id](const auto& l) { return l.id == id; });
  std::erase_if(saved_, [id](const auto& l) { return l.id == id; });
  std::erase_if(imageSaved_, [id](const auto& l) { return l.id == id; });
}

std::optional<Bitmap> ScreenshotSaver::cut(const Bitmap& whole, const ScreenArea& a) {
  if (a.whole()) return whole;
  // An area that sticks out is refused, not trimmed: on a screen 100 wide, x 90 with width 20 ends
  // at 110 and gives nothing.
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
  // Emptied before listeners run, so a screenshot asked for by a listener waits for the next
  // frame. One capture serves all the requests taken here.
  const std::vector<Request> requests = std::exchange(pending_, {});
  const std::optional<Bitmap> frame = !requests.empty() && capture_ ? capture_() : std::nullopt;
  for (const Request& r : requests) {
    std::optional<Bitmap> image = frame ? cut(*frame, r.area) : std::nullopt;
    if (image) {
      // Loops over a copy, since a listener may add or remove listeners during the call. It runs
      // before the image is moved into the queue.
      for (const auto& l : std::vector(taken_)) l.call(*image);
      queue(std::move(*image), r, true);
      continue;
    }
    logWarning("screenshot " + r.fileName + " not taken: " + (frame ? "the area lies outside the screen" : "nothing was drawn to capture"));
    // Nothing to write: reported in turn, after the writes asked before it.
    auto refused = std::make_shared<Write>(Write{{}, r, true, Clock::now(), true, {}});
    writes_.push_back(std::move(refused));
  }
  report(false);
}

void ScreenshotSaver::finishWrites() { report(true); }

void ScreenshotSaver::queue(Bitmap image, const Request& r, bool screenshot) {
  // The confirmation time starts here, so waiting behind earlier pictures counts towards it.
  auto write = std::make_shared<Write>(Write{std::move(image), r, screenshot, Clock::now(), false, {}});
  writes_.push_back(write);
  {
    std::lock_guard lock(mutex_);
    toWrite_.push_back(std::move(write));
    if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
  }
  wake_.notify_one();
}

void ScreenshotSaver::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !toWrite_.empty(); });
    if (toWrite_.empty()) return;  // stopping, and everything asked for is written
    const std::shared_ptr<Write> write = toWrite_.front();
    toWrite_.pop_front();
    // Unlocked while writing, so a slow disk does not hold up queue() or report() on the main
    // thread.
    lock.unlock();
    const Request& r = write->request;
    PictureSaveResult result = writer_(write->image, r.album, r.fileName, r.fileType);
    lock.lock();
    write->result = std::move(result);
    write->done = true;
    finished_.notify_all();
  }
}

// Works from the oldest write and stops at the first one still in time, which keeps reports in
// order. With 10 seconds allowed, a write unfinished after 12 is reported as "TIMEOUT" and leaves
// the list; the worker may still complete it, but that result goes unreported.
void ScreenshotSaver::report(bool waitForAll) {
  while (!writes_.empty()) {
    const std::shared_ptr<Write> write = writes_.front();
    const auto confirm = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(confirmSeconds_));
    const Clock::time_point deadline = write->asked + confirm;
    bool done = false;
    {
      std::unique_lock lock(mutex_);
      if (waitForAll) finished_.wait_until(lock, deadline, [&] { return write->done; });
      // Once done is seen under the lock, the result can be read without it, because the worker
      // sets the result first and does not touch it again.
      done = write->done;
    }
    if (!done && Clock::now() < deadline) return;  // still writing: reported at a later frame
    // Removed before the listeners run, so one that calls finishWrites() does not get the same
    // write reported twice.
    writes_.pop_front();
    std::string result = done ? "DENIED" : "TIMEOUT";
    if (!done)
      logWarning("saving " + write->request.fileName + " was not confirmed within " +
                 std::to_string(confirmSeconds_) + " s");
    else if (write->result.saved) result = write->result.path.string();
    else if (!write->image.empty())  // one not taken was told of when the capture failed
      logWarning("could not save " + write->result.path.string() + ": " + write->result.error);
    for (const auto& l : std::vector(write->screenshot ? saved_ : imageSaved_)) l.call(result);
  }
}

}  // namespace ravo
