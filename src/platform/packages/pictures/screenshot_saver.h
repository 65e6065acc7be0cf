// ScreenshotSaver: saves screenshots and pictures into an album of the player's pictures folder
// (a phone's gallery), reporting to listeners as it goes.
//
// saveScreenshot(): logs "Save screenshot to gallery " and the file name, waits for the end of
// the frame (after everything of it is drawn), captures the screen (or an area of it), hands the
// image to the screenshot-taken listeners, writes it as PNG ("png") or JPEG (anything else) under
// "<name>_hh-mm-ss_dd-MM-yy.<png|jpg>" in the album, and hands the full path to the
// screenshot-saved listeners; "DENIED" instead of the path when the picture could not be
// captured or written (the log says why), "TIMEOUT" when the write was not confirmed within
// confirmSeconds of real time (a stalled disk; the file may still appear later). saveImage()
// does the same for a given picture, without capture, reporting to the image-saved listeners.
//
// Encoding and writing run on a worker thread of the saver's own, one picture after the other
// in the order asked (so two in one second get "-2", never the same name), and the frame does
// not wait for them; results are reported on the main thread at the end of a later frame, in
// the order asked. The engine's screenshots module (the host adds it to the world): the
// end-of-frame step captures and reports.
#pragma once

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/bitmap.h"
#include "platform/core/world.h"
#include "platform/packages/pictures/picture_files.h"

namespace ravo {

// A part of the screen in pixels from the top-left; all zero = the whole screen.
struct ScreenArea {
  int x = 0, y = 0, width = 0, height = 0;
  bool whole() const { return x == 0 && y == 0 && width == 0 && height == 0; }
};

class ScreenshotSaver final : public EngineModule {
 public:
  using Capture = std::function<std::optional<Bitmap>()>;  // the last finished frame, if any
  using Taken = std::function<void(const Bitmap& image)>;
  using Saved = std::function<void(const std::string& pathOrDenied)>;  // or "TIMEOUT"
  // Writes one picture into an album (runs on the worker thread). The default: savePicture into
  // the pictures folder, named by the local time.
  using Writer = std::function<PictureSaveResult(const Bitmap& image, const std::string& album,
                                                 const std::string& fileName, const std::string& fileType)>;

  ScreenshotSaver(World& world, std::filesystem::path picturesFolder, Capture capture);  // capture may be null
  ~ScreenshotSaver() override;

  void setCapture(Capture capture) { capture_ = std::move(capture); }  // none: nothing to capture
  void setWriter(Writer writer);                   // before the first save
  void setConfirmSeconds(double seconds) { confirmSeconds_ = seconds; }  // real seconds; default 10
  // Waits until every write asked for has finished or timed out, and reports them (tests, and
  // the end of a session, so no picture asked for is lost).
  void finishWrites();

  void saveScreenshot(const std::string& fileName, const std::string& album, const std::string& fileType,
                      ScreenArea area = {});
  void saveImage(const Bitmap& image, const std::string& fileName, const std::string& album,
                 const std::string& fileType);

  int onScreenshotTaken(Taken listener);   // each returns an id for remove()
  int onScreenshotSaved(Saved listener);
  int onImageSaved(Saved listener);
  void remove(int listenerId);

  ModuleSlot slot() const override { return ModuleSlot::Screenshots; }
  void frameEnded() override;  // captures what was asked for this frame, reports finished writes

 private:
  using Clock = std::chrono::steady_clock;
  struct Request {
    std::string fileName, album, fileType;
    ScreenArea area;
  };
  // One picture on its way to the album; `done` and `result` are the worker's to set.
  struct Write {
    Bitmap image;
    Request request;
    bool screenshot;           // which listeners hear of it
    Clock::time_point asked;
    bool done = false;         // guarded by mutex_
    PictureSaveResult result;  // set before done
  };
  template <class F>
  struct Listener {
    int id;
    F call;
  };
  void queue(Bitmap image, const Request& r, bool screenshot);
  void report(bool waitForAll);  // tells listeners of finished and timed-out writes, in order
  void work();                   // the worker thread
  static std::optional<Bitmap> cut(const Bitmap& whole, const ScreenArea& area);

  World& world_;
  std::filesystem::path folder_;
  Capture capture_;
  std::vector<Request> pending_;
  std::vector<Listener<Taken>> taken_;
  std::vector<Listener<Saved>> saved_, imageSaved_;
  int lastId_ = 0;
  Writer writer_;
  double confirmSeconds_ = 10;
  std::deque<std::shared_ptr<Write>> writes_;  // asked for and not reported yet, in order
  std::mutex mutex_;                           // guards the worker's queue and each Write's result
  std::condition_variable wake_, finished_;
  std::deque<std::shared_ptr<Write>> toWrite_;  // the worker's queue
  bool stopping_ = false;
  std::thread worker_;                         // started with the first write
};

}  // namespace ravo
