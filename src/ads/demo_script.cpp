/*
 * Sends button presses to the screenshot saver and receives the outcome through three listeners. A
 * finished capture fills the preview and restores the controls; the saved event that reports its
 * path sets lastScreenshot_, which is the link between saving and the later share. The services
 * are looked up in the world at each use and may be absent, in which case most operations log a
 * warning and stop.
 */
#include "ads/demo_script.h"

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/packages/pictures/screenshot_saver.h"
#include "platform/packages/share/share_sheet.h"
#include "platform/render/render.h"
#include "platform/ui/labels.h"
#include "platform/ui/ui_elements.h"

namespace ravo {

namespace {

constexpr const char* kStoreWebPage = "https://play.google.com/store/apps/details?id=";

// The saver reports these words in place of a path. The whole text must match, so a path that
// merely contains one of them still counts as saved.
bool failed(const std::string& result) { return result == "DENIED" || result == "TIMEOUT"; }

}  // namespace

void DemoScript::describe(TypeBuilder<DemoScript>& t) {
  t.field("hideGUI", &DemoScript::hideGUI)
      .field("texture", &DemoScript::texture)
      .field("console", &DemoScript::console)
      .field("ui", &DemoScript::ui)
      .field("ui2", &DemoScript::ui2)
      .field("screenshot", &DemoScript::screenshot);
  t.operation("OnSaveScreenshotPress", &DemoScript::OnSaveScreenshotPress)
      .operation("OnSaveImagePress", &DemoScript::OnSaveImagePress)
      .operation("SembunyiWatermark", &DemoScript::SembunyiWatermark)
      .operation("ShareGambar", &DemoScript::ShareGambar)
      .operation("TutupPreview", &DemoScript::TutupPreview);
}

void DemoScript::onCreated() {
  url = world().project().setting("shareUrl");
  if (!url.empty()) return;
  const ApplicationInfo* app = world().service<ApplicationInfo>();
  // Without an ApplicationInfo service the identifier of a default-made one is used, so the
  // address still gets an ending.
  url = kStoreWebPage + (app ? app->packageIdentifier : ApplicationInfo{}.packageIdentifier);
}

void DemoScript::onEnabled() {
  ScreenshotSaver* saver = world().service<ScreenshotSaver>();
  if (!saver) return;
  // The listeners capture a bare this, so their ids are kept for onDisabled() to remove them
  // before the component can go away.
  listeners_[0] = saver->onScreenshotTaken([this](const Bitmap& image) { ScreenshotTaken(image); });
  listeners_[1] = saver->onScreenshotSaved([this](const std::string& path) { ScreenshotSaved(path); });
  listeners_[2] = saver->onImageSaved([this](const std::string& path) { ImageSaved(path); });
}

void DemoScript::onDisabled() {
  // The saver may be gone already (a session ends); then so are its listeners.
  if (ScreenshotSaver* saver = world().service<ScreenshotSaver>())
    for (int id : listeners_) saver->remove(id);
  for (int& id : listeners_) id = 0;
}

void DemoScript::OnSaveScreenshotPress() {
  ScreenshotSaver* saver = world().service<ScreenshotSaver>();
  if (!saver) return logWarning("DemoScript: no screenshot saver here");
  saver->saveScreenshot("MyScreenshot", "RAVO", "jpeg");
  // Reached only when a saver exists, since it is the saver's events that make the controls opaque
  // again.
  if (hideGUI) setOpacity(0);
}

void DemoScript::OnSaveImagePress() {
  ScreenshotSaver* saver = world().service<ScreenshotSaver>();
  MaterialLibrary* materials = world().service<MaterialLibrary>();
  // A missing library, an unset texture and an unknown name all end as a null picture and share
  // the warning below.
  const TextureImage* picture = materials && !texture.empty() ? materials->texture(texture.name) : nullptr;
  if (!saver || !picture) return logWarning("DemoScript: no picture \"" + texture.name + "\" to save");
  saver->saveImage({picture->width, picture->height, picture->rgba}, "MyImage", "MyImages", "png");
}

void DemoScript::ShareGambar() {
  if (lastScreenshot_.empty()) {
    say(labelText(world(), "share_nothing"));
    return;
  }
  logInfo(lastScreenshot_);
  startSequence(share(lastScreenshot_));
}

// The path is taken by value: the sequence is suspended until the end of the frame, and
// lastScreenshot_ may change or be cleared in the meantime.
Sequence DemoScript::share(std::string path) {
  co_await endOfFrame();
  ShareSheet* sheet = world().service<ShareSheet>();
  if (!sheet) co_return logWarning("DemoScript: nothing here can share");
  ShareRequest request;
  request.type = "image/png";  // also for the JPEG screenshots, as phones accept it
  request.stream = "file://" + path;
  request.subject = subject;
  request.text = body + url;
  if (!sheet->share(request)) say(labelText(world(), "share_nothing"));
}

void DemoScript::TutupPreview() {
  if (screenshot) screenshot->object().setActive(false);
}

void DemoScript::ScreenshotTaken(const Bitmap& image) {
  if (MaterialLibrary* materials = world().service<MaterialLibrary>())
    materials->setTexture(kPreviewTexture, {image.width, image.height, image.rgba});
  if (screenshot) {
    // Captures all go under the one name, so this reference stays the same from one screenshot to
    // the next.
    screenshot->picture = {kPreviewTexture};
    screenshot->color = Color::white();
    screenshot->object().setActive(true);
  }
  // Stands outside the test above, so the controls return even when no preview is set.
  setOpacity(1);
}

void DemoScript::ScreenshotSaved(const std::string& path) {
  lastScreenshot_ = failed(path) ? std::string() : path;
  // A capture that failed was never taken: the controls come back all the same.
  if (failed(path)) setOpacity(1);
  if (console) console->text = path;
  logInfo(path);
}

// The name is read when the event arrives, so a texture changed since the button press is the one
// named in the line.
void DemoScript::ImageSaved(const std::string& path) {
  if (console) console->text += "\n" + texture.name + " finished saving to " + path;
}

// Either group may be left unset in the scene.
void DemoScript::setOpacity(float opacity) {
  if (ui) ui->opacity = opacity;
  if (ui2) ui2->opacity = opacity;
}

void DemoScript::say(const std::string& status) {
  if (console) console->text = status;
  logInfo("DemoScript: " + status);
}

}  // namespace ravo
