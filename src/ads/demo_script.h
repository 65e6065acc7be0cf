// DemoScript: screenshots of the game, their preview, and sharing them. Sits in a scene's UI;
// its operations are bound to buttons.
//
//   OnSaveScreenshotPress  asks the screenshot saver for the whole screen, "MyScreenshot" in the
//                          album "RAVO" as JPEG; with `hideGUI`, `ui` and `ui2` are transparent
//                          from this frame until the capture at its end has been taken
//   OnSaveImagePress       saves `texture` as "MyImage" in the album "MyImages" as PNG
//   ShareGambar            at the end of the frame, shares the last saved screenshot through the
//                          share sheet: type "image/png", stream "file://" and its path, subject
//                          `subject`, text `body` directly followed by `url`, chooser "Share Via"
//   TutupPreview           hides the preview
//   SembunyiWatermark      nothing
// The saver's events: ScreenshotTaken shows the capture in `screenshot` (opaque white; the
// preview's object is shown) and makes `ui` and `ui2` opaque again, whether or not `hideGUI`
// made them transparent; ScreenshotSaved puts the path ("DENIED" or "TIMEOUT" when the save
// failed, when the controls come back too: a failed capture is never taken) into `console` and
// the log; ImageSaved appends a line: the texture's name, " finished
// saving to " and the path. Subscribed while the component is enabled.
//
// The share sends the last screenshot saved, kept apart from the status line: a share before
// any screenshot, or after a refused or timed-out save, shares nothing and `console` says there
// is nothing to share yet; a saved image's line in `console` is never taken for a path.
// `url` is the setting "shareUrl", else the store's web page for the package identifier.
#pragma once

#include <string>

#include "platform/core/bitmap.h"
#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class Image;
class Text;
class UiGroup;

class DemoScript : public Component {
 public:
  bool hideGUI = false;      // hide `ui` and `ui2` while the screenshot is taken
  TextureRef texture;        // the picture OnSaveImagePress saves
  Ref<Text> console;         // status line: the saved screenshot's path, or what went wrong
  Ref<UiGroup> ui;           // first group of controls hidden for the screenshot
  Ref<UiGroup> ui2;          // second group
  Ref<Image> screenshot;     // the preview of the last screenshot

  void OnSaveScreenshotPress();
  void OnSaveImagePress();
  void SembunyiWatermark() {}
  void ShareGambar();
  void TutupPreview();
  void ScreenshotTaken(const Bitmap& image);
  void ScreenshotSaved(const std::string& path);
  void ImageSaved(const std::string& path);

  const std::string& lastScreenshot() const { return lastScreenshot_; }  // "" when none is saved
  static constexpr const char* kPreviewTexture = "DemoScript/screenshot";
  static void describe(TypeBuilder<DemoScript>& t);

 protected:
  void onCreated() override;
  void onEnabled() override;
  void onDisabled() override;

 private:
  Sequence share(std::string path);
  void setOpacity(float opacity);
  void say(const std::string& status);

  std::string subject = "Best Game Android";
  std::string body = "Please Download Now";
  std::string url;
  std::string lastScreenshot_;
  int listeners_[3] = {};    // the saver's listener ids while enabled
};

}  // namespace ravo
