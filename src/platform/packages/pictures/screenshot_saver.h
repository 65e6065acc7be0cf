// ScreenshotSaver: saves screenshots and pictures into an album of the player's pictures folder
// (a phone's gallery), reporting to listeners as it goes.
//
// saveScreenshot(): logs "Save screenshot to gallery " and the file name, waits for the end of
// the frame (after everything of it is drawn), captures the screen (or an area of it), hands the
// image to the screenshot-taken listeners, writes it as PNG ("png") or JPEG (anything else) under
// "<name>_hh-mm-ss_dd-MM-yy.<png|jpg>" in the album, and hands the full path to the
// screenshot-saved listeners; "DENIED" instead of the path when the picture could not be
// captured or written (the log says why). saveImage() does the same for a given picture,
// without capture, reporting to the image-saved listeners. The engine's screenshots module (the
// host adds it to the world): the end-of-frame step does the capturing.
#pragma once

#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/bitmap.h"
#include "platform/core/world.h"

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
  using Saved = std::function<void(const std::string& pathOrDenied)>;

  ScreenshotSaver(World& world, std::filesystem::path picturesFolder, Capture capture);  // capture may be null
  ~ScreenshotSaver() override;

  void setCapture(Capture capture) { capture_ = std::move(capture); }  // none: nothing to capture

  void saveScreenshot(const std::string& fileName, const std::string& album, const std::string& fileType,
                      ScreenArea area = {});
  void saveImage(const Bitmap& image, const std::string& fileName, const std::string& album,
                 const std::string& fileType);

  int onScreenshotTaken(Taken listener);   // each returns an id for remove()
  int onScreenshotSaved(Saved listener);
  int onImageSaved(Saved listener);
  void remove(int listenerId);

  ModuleSlot slot() const override { return ModuleSlot::Screenshots; }
  void frameEnded() override;  // captures what was asked for this frame

 private:
  struct Request {
    std::string fileName, album, fileType;
    ScreenArea area;
  };
  template <class F>
  struct Listener {
    int id;
    F call;
  };
  std::string write(const Bitmap& image, const Request& r);  // the path, or "DENIED"
  static std::optional<Bitmap> cut(const Bitmap& whole, const ScreenArea& area);

  World& world_;
  std::filesystem::path folder_;
  Capture capture_;
  std::vector<Request> pending_;
  std::vector<Listener<Taken>> taken_;
  std::vector<Listener<Saved>> saved_, imageSaved_;
  int lastId_ = 0;
};

}  // namespace ravo
