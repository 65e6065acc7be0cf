// DemoScript on a world with a screenshot saver whose capture is a made-up frame, a material
// library for the preview and a share sheet that only tells (as headless): what a player gets
// from the camera button, the preview and the share button.
#include <fstream>

#include "ads/ad_world.h"
#include "ads/demo_script.h"
#include "platform/packages/pictures/screenshot_saver.h"
#include "platform/packages/share/share_sheet.h"
#include "platform/render/render.h"
#include "platform/ui/ui_elements.h"

namespace ravo {
namespace {

class DemoScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w.world.provide<MaterialLibrary>(&materials);
    w.world.addModule(&saver);
    sheet.setListener([this](const std::string& what, const ShareRequest& r) {
      if (what == "shared") shared.push_back(r);
    });
    materials.setTexture("Logo", {2, 2, std::vector<uint8_t>(16, 200)});
  }
  void load(bool hideGUI) {
    w.load("Shots", std::string(R"([{"name": "C", "components": [{"type": "Canvas"}, {"type": "UiGroup"}], "children": [
        {"name": "Status", "components": [{"type": "UiRect"}, {"type": "Text"}]},
        {"name": "Preview", "active": false, "components": [{"type": "UiRect"}, {"type": "Image", "color": [1, 0, 0, 0.5]}]}]},
      {"name": "D", "components": [{"type": "Canvas"}, {"type": "UiGroup"}, {"type": "DemoScript", "hideGUI": )") +
                               (hideGUI ? "true" : "false") + R"(,
        "console": "/C/Status:Text", "ui": "/C:UiGroup", "ui2": "/D:UiGroup", "screenshot": "/C/Preview:Image"}]}])");
    demo = w.world.findByPath("/D")->getComponent<DemoScript>();
    demo->texture = {"Logo"};  // made in code: scene files name only content's textures
  }
  // One frame, then every save asked for is written and reported.
  void frame() {
    w.frames(1);
    saver.finishWrites();
  }
  float opacity(const char* path) const { return w.world.findByPath(path)->getComponent<UiGroup>()->opacity.get(); }
  std::string status() const { return w.world.findByPath("/C/Status")->getComponent<Text>()->text; }
  const Image& preview() const { return *w.world.findByPath("/C/Preview")->getComponent<Image>(); }

  test::AdWorld w;
  MaterialLibrary materials;
  std::vector<float> opacityAtCapture;  // of both groups, as the frame was captured
  uint8_t shade = 10;                   // the next frame's grey, to tell captures apart
  ScreenshotSaver saver{w.world, w.content.root() / "Pictures", [this]() -> std::optional<Bitmap> {
                          opacityAtCapture = {opacity("/C"), opacity("/D")};
                          return Bitmap{8, 4, std::vector<uint8_t>(8 * 4 * 4, shade++)};
                        }};
  ShareSheet sheet{w.world, false, [](const std::string&) { return false; }};
  std::vector<ShareRequest> shared;
  DemoScript* demo = nullptr;
};

TEST_F(DemoScriptTest, TheScreenshotHidesTheControlsForTheCaptureAndShowsThePreview) {
  load(true);
  demo->OnSaveScreenshotPress();
  EXPECT_EQ(opacity("/C"), 0);  // the same frame, before its end
  EXPECT_EQ(opacity("/D"), 0);
  frame();
  EXPECT_EQ(opacityAtCapture, (std::vector<float>{0, 0}));
  EXPECT_EQ(opacity("/C"), 1);
  EXPECT_EQ(opacity("/D"), 1);
  EXPECT_TRUE(preview().object().activeSelf());
  EXPECT_EQ(preview().picture.name, DemoScript::kPreviewTexture);
  EXPECT_EQ(preview().color, Color::white());
  EXPECT_EQ(materials.texture(DemoScript::kPreviewTexture)->width, 8);
  const std::filesystem::path saved = status();
  EXPECT_EQ(saved.parent_path(), w.content.root() / "Pictures" / "RAVO");
  EXPECT_TRUE(saved.filename().string().starts_with("MyScreenshot_"));
  EXPECT_EQ(saved.extension(), ".jpg");
  EXPECT_TRUE(std::filesystem::exists(saved));
  EXPECT_EQ(w.logged(saved.string()), 1);
}

TEST_F(DemoScriptTest, WithoutHideGuiTheControlsShowInTheScreenshotAndAreOpaqueAfterwards) {
  load(false);
  w.world.findByPath("/C")->getComponent<UiGroup>()->opacity = 0.5f;
  demo->OnSaveScreenshotPress();
  frame();
  EXPECT_EQ(opacityAtCapture, (std::vector<float>{0.5f, 1}));
  EXPECT_EQ(opacity("/C"), 1);  // set to 1 afterwards anyway
}

TEST_F(DemoScriptTest, TwoScreenshotsInARowThePreviewAndTheShareUseTheSecond) {
  load(true);
  demo->OnSaveScreenshotPress();
  frame();
  const std::string first = status();
  demo->OnSaveScreenshotPress();
  frame();
  const std::string second = status();
  EXPECT_NE(first, second);  // two files, even in the same second
  EXPECT_EQ(materials.texture(DemoScript::kPreviewTexture)->rgba[0], 11);  // the second capture
  demo->ShareGambar();
  EXPECT_TRUE(shared.empty());  // at the end of the frame
  frame();
  ASSERT_EQ(shared.size(), 1u);
  const ShareRequest& r = shared[0];
  EXPECT_EQ(r.stream, "file://" + second);
  EXPECT_EQ(r.type, "image/png");
  EXPECT_EQ(r.subject, "Best Game Android");
  EXPECT_EQ(r.text, "Please Download Now" "https://play.google.com/store/apps/details?id=com.ravo.drive");
  EXPECT_EQ(r.chooserTitle, "Share Via");
}

TEST_F(DemoScriptTest, NothingIsSharedBeforeAScreenshotOrAfterAFailedSave) {
  load(true);
  demo->ShareGambar();
  frame();
  EXPECT_TRUE(shared.empty());
  EXPECT_EQ(status(), "share_nothing");  // the label's key: this world has no label table
  // A refused save: the controls come back, and there is still nothing to share.
  std::filesystem::create_directories(w.content.root());
  std::ofstream(w.content.root() / "Pictures") << "a file where the folder should be";
  demo->OnSaveScreenshotPress();
  frame();
  EXPECT_EQ(status(), "DENIED");
  EXPECT_EQ(opacity("/C"), 1);
  demo->ShareGambar();
  frame();
  EXPECT_TRUE(shared.empty());
  EXPECT_EQ(status(), "share_nothing");
}

TEST_F(DemoScriptTest, ASavedImageGoesToItsAlbumAndTheShareStillSendsTheScreenshot) {
  load(true);
  demo->OnSaveScreenshotPress();
  frame();
  const std::string shot = status();
  demo->OnSaveImagePress();
  frame();
  const std::string lines = status();
  const std::string prefix = shot + "\nLogo finished saving to ";
  ASSERT_TRUE(lines.starts_with(prefix)) << lines;
  const std::filesystem::path image = lines.substr(prefix.size());
  EXPECT_EQ(image.parent_path(), w.content.root() / "Pictures" / "MyImages");
  EXPECT_TRUE(image.filename().string().starts_with("MyImage_"));
  EXPECT_EQ(image.extension(), ".png");
  demo->ShareGambar();
  frame();
  ASSERT_EQ(shared.size(), 1u);
  EXPECT_EQ(shared[0].stream, "file://" + shot);
}

TEST_F(DemoScriptTest, TheSubscriptionsLastWhileTheComponentIsEnabled) {
  load(true);
  demo->setEnabled(false);
  demo->OnSaveScreenshotPress();
  frame();
  EXPECT_FALSE(preview().object().activeSelf());
  EXPECT_EQ(status(), "");
  demo->setEnabled(true);
  demo->OnSaveScreenshotPress();
  frame();
  EXPECT_TRUE(preview().object().activeSelf());
}

}  // namespace
}  // namespace ravo
