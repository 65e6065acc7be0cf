#include <gtest/gtest.h>

#include <fstream>
#include <mutex>

#include "platform/core/world.h"
#include "platform/packages/pictures/screenshot_saver.h"
#include "support/temp_content.h"
#include "support/test_components.h"

namespace ravo {
namespace {

Bitmap grey(int w, int h) { return {w, h, std::vector<uint8_t>(static_cast<size_t>(w * h * 4), 128)}; }

class Screenshots : public ::testing::Test {
 protected:
  void SetUp() override {
    test::registerTestTypes();
    world.addModule(&saver);
    std::filesystem::create_directories(folder);
    saver.onScreenshotTaken([this](const Bitmap& b) { taken.push_back(b); });
    saver.onScreenshotSaved([this](const std::string& p) { saved.push_back(p); });
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  test::TempContent content;
  World world{content.project(), Content(content.root())};
  std::filesystem::path folder = content.root() / "Pictures";
  bool drawn = true;
  ScreenshotSaver saver{world, folder, [this]() -> std::optional<Bitmap> {
                          if (!drawn) return std::nullopt;
                          return grey(64, 32);
                        }};
  std::vector<Bitmap> taken;
  std::vector<std::string> saved;
};

TEST_F(Screenshots, AreTakenAtTheEndOfTheFrameAndSavedIntoTheAlbum) {
  saver.saveScreenshot("MyScreenshot", "RAVO", "jpeg");
  EXPECT_TRUE(taken.empty());  // not before the frame has been drawn
  world.runFrame(1.0 / 60);
  ASSERT_EQ(taken.size(), 1u);
  saver.finishWrites();  // written on the saver's worker, reported on this thread
  ASSERT_EQ(saved.size(), 1u);
  const std::filesystem::path p = saved[0];
  EXPECT_EQ(p.parent_path(), folder / "RAVO");
  EXPECT_TRUE(p.filename().string().starts_with("MyScreenshot_"));
  EXPECT_EQ(p.extension(), ".jpg");
  EXPECT_TRUE(std::filesystem::exists(p));
}

TEST_F(Screenshots, TwoInOneSecondAreTwoFilesAndAreasCut) {
  saver.saveScreenshot("Shot", "RAVO", "png");
  saver.saveScreenshot("Shot", "RAVO", "png", {8, 4, 16, 10});
  world.runFrame(1.0 / 60);
  saver.finishWrites();
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_NE(saved[0], saved[1]);
  EXPECT_EQ(taken[1].width, 16);
  EXPECT_EQ(taken[1].height, 10);
}

TEST_F(Screenshots, FailuresAreReportedAsDenied) {
  drawn = false;
  saver.saveScreenshot("Shot", "RAVO", "png");
  world.runFrame(1.0 / 60);
  drawn = true;
  saver.saveScreenshot("Shot", "RAVO", "png", {60, 0, 10, 10});  // past the right edge
  world.runFrame(1.0 / 60);
  std::filesystem::remove_all(folder);
  std::ofstream(folder) << "a file where the folder should be";
  saver.saveScreenshot("Shot", "RAVO", "png");
  world.runFrame(1.0 / 60);
  saver.finishWrites();
  EXPECT_EQ(saved, (std::vector<std::string>{"DENIED", "DENIED", "DENIED"}));
  std::filesystem::remove(folder);
}

// A write the gallery does not confirm in time is reported as "TIMEOUT", and the saves after it
// still report in the order they were asked; the frame never waits for a write.
TEST_F(Screenshots, AWriteNotConfirmedInTimeIsATimeout) {
  std::mutex gate;
  std::unique_lock held(gate);  // the first write waits here until the test lets it go
  int writes = 0;
  saver.setWriter([&](const Bitmap&, const std::string& album, const std::string& name, const std::string&) {
    if (++writes == 1) std::lock_guard wait(gate);
    return PictureSaveResult{true, folder / album / (name + ".png"), {}};
  });
  saver.setConfirmSeconds(0);  // every unfinished write is past its time at once
  saver.saveScreenshot("Stuck", "RAVO", "png");
  world.runFrame(1.0 / 60);
  EXPECT_EQ(taken.size(), 1u);
  EXPECT_EQ(saved, std::vector<std::string>{"TIMEOUT"});
  held.unlock();
  saver.setConfirmSeconds(10);
  saver.saveScreenshot("Next", "RAVO", "png");
  world.runFrame(1.0 / 60);
  saver.finishWrites();
  EXPECT_EQ(saved, (std::vector<std::string>{"TIMEOUT", (folder / "RAVO" / "Next.png").string()}));
}

// Saved pictures (not screenshots) go to the image-saved listeners only.
TEST_F(Screenshots, SavedImagesReportToTheirOwnListeners) {
  std::vector<std::string> images;
  saver.onImageSaved([&](const std::string& p) { images.push_back(p); });
  saver.saveImage(grey(4, 4), "MyImage", "MyImages", "png");
  world.runFrame(1.0 / 60);
  saver.finishWrites();
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(std::filesystem::path(images[0]).parent_path(), folder / "MyImages");
  EXPECT_EQ(std::filesystem::path(images[0]).extension(), ".png");
  EXPECT_TRUE(saved.empty());
}

}  // namespace
}  // namespace ravo
