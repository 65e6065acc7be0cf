/*
 * Puts one picture file in a temporary album folder and checks which share requests a ShareSheet
 * accepts, what its panel shows and does, and what it tells its listener. The launcher given to a
 * sheet records its argument and returns true instead of opening anything, so launched and told
 * are the record the tests compare. The panel is worked through the world: its buttons and texts
 * are found by path under /SharePanel.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/world.h"
#include "platform/packages/outside/system_opener.h"
#include "platform/packages/share/share_sheet.h"
#include "platform/ui/register_ui_types.h"
#include "platform/ui/ui_controls.h"
#include "platform/ui/ui_elements.h"
#include "support/temp_content.h"

namespace ravo {
namespace {

struct FakeClipboard final : Clipboard {
  bool setText(const std::string& text) override {
    copied = text;
    return true;
  }
  std::string copied;
};

class ShareSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerUiTypes();
    std::filesystem::create_directories(album);
    // The bytes are not an image, yet a request for this file is accepted: the tests rest on the
    // file existing, not on its content.
    std::ofstream(picture) << "jpeg";
    sheet.setListener([this](const std::string& what, const ShareRequest&) { told.push_back(what); });
  }
  ShareRequest request() const { return {.type = "image/png", .stream = "file://" + picture.string(), .subject = "S", .text = "Tt"}; }
  void press(const char* button) {
    world.findByPath(std::string("/SharePanel/Shade/Box/") + button)->getComponent<Button>()->Click();
  }

  test::TempContent content;
  World world{content.project(), Content(content.root())};
  std::filesystem::path album = content.root() / "Pictures" / "RAVO";
  std::filesystem::path picture = album / "Shot_01-02-03_04-05-06.jpg";
  std::vector<std::string> launched, told;
  // Declared after world and launched because it uses both; members are destroyed in reverse
  // order, so the sheet goes before them.
  ShareSheet sheet{world, true, [this](const std::string& argument) {
                     launched.push_back(argument);
                     return true;
                   }};
};

TEST_F(ShareSheetTest, OnlyAnExistingPictureFileIsShared) {
  // The first two carry the words ScreenshotSaver reports in place of a path. The others are no
  // stream, a web address, a folder and a path with nothing there.
  const std::vector<std::string> streams = {"file://DENIED", "file://TIMEOUT", "", "https://example.com/a.jpg",
                                            "file://" + album.string(), "file://" + (album / "missing.jpg").string()};
  for (const std::string& stream : streams) {
    ShareRequest r = request();
    r.stream = stream;
    EXPECT_FALSE(sheet.share(r)) << stream;
  }
  EXPECT_TRUE(told.empty());
  EXPECT_FALSE(sheet.panelShown());
}

TEST_F(ShareSheetTest, ThePanelCopiesTheTextAndPathAndOpensTheFolderAndThePicture) {
  FakeClipboard clipboard;
  ASSERT_TRUE(sheet.share(request()));
  ASSERT_TRUE(sheet.panelShown());
  EXPECT_EQ(world.findByPath("/SharePanel/Shade/Box/Title")->getComponent<Text>()->text, "Share Via");
  EXPECT_EQ(world.findByPath("/SharePanel/Shade/Box/Picture")->getComponent<Text>()->text, picture.string());
  press("Copy");  // no clipboard in this world yet: the panel says so
  EXPECT_EQ(world.findByPath("/SharePanel/Shade/Box/Status")->getComponent<Text>()->text, "share_no_clipboard");
  world.provide<Clipboard>(&clipboard);
  press("Copy");
  EXPECT_EQ(clipboard.copied, "Tt\n" + picture.string());
  press("Folder");
  press("Open");
  // Each is one argument for the opener, exactly the path: nothing a shell would read.
  EXPECT_EQ(launched, (std::vector<std::string>{album.string(), picture.string()}));
  press("Close");
  EXPECT_FALSE(sheet.panelShown());
  // Copy was pressed twice but "copied" is told once: the press without a clipboard tells the
  // listener nothing.
  EXPECT_EQ(told, (std::vector<std::string>{"shared", "copied", "openedFolder", "openedPicture", "closed"}));
  // The fake is a local that dies before the fixture's world, so the world has to let go of it
  // here.
  world.provide<Clipboard>(nullptr);
}

TEST_F(ShareSheetTest, HeadlessTheShareIsOnlyTold) {
  ShareSheet headless{world, false, [this](const std::string& a) {
                        launched.push_back(a);
                        return true;
                      }};
  headless.setListener([this](const std::string& what, const ShareRequest&) { told.push_back(what); });
  EXPECT_TRUE(headless.share(request()));
  EXPECT_EQ(told, std::vector<std::string>{"shared"});
  EXPECT_FALSE(world.findByPath("/SharePanel"));
}

TEST(SystemOpener, AnArgumentThatReadsAsAnOptionIsRefused) {
  EXPECT_FALSE(launchSystemOpener("--help"));
  EXPECT_FALSE(launchSystemOpener(""));
}

}  // namespace
}  // namespace ravo
