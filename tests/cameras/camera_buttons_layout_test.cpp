// The camera and look buttons of the gameplay screen stay clear of every other control (all of
// them shown at once, whatever the vehicle), the minimap, the speed readout and the banner, and
// on the screen, at 16:9, 4:3 and a phone's 800x480: the game's own content, set up as the
// headless host does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_setup.h"
#include "platform/core/world.h"
#include "platform/ui/ui.h"
#include "support/temp_content.h"

namespace ravo {
namespace {

struct Placed {
  std::string path;
  ScreenRect rect;
};

bool overlap(const ScreenRect& a, const ScreenRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

void showAll(Object& o) {
  o.setActive(true);
  for (Object* child : o.children()) showAll(*child);
}

// Every element below `root` that is drawn as an image, except those below the `skip` objects.
void collect(World& world, Object& o, const std::vector<Object*>& skip, std::vector<Placed>& out) {
  if (std::find(skip.begin(), skip.end(), &o) != skip.end()) return;
  const auto* rect = o.getComponent<UiRect>();
  if (rect && o.getComponent<Image>()) out.push_back({world.pathOf(&o), rect->screenRect()});
  for (Object* child : o.children()) collect(world, *child, skip, out);
}

TEST(CameraButtonsLayout, ClearOfTheControlsMinimapAndBannerAtEveryScreenShape) {
  struct Screen {
    int width, height;
    float dpi;
  };
  for (const Screen s : {Screen{1280, 720, 160}, Screen{1024, 768, 160}, Screen{800, 480, 240}}) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
    const test::TempContent scratch;
    Options options;
    options.contentDir = RAVO_GAME_CONTENT_DIR;
    options.dataDir = (scratch.root() / "data").string();
    options.picturesDir = (scratch.root() / "pictures").string();
    options.width = s.width;
    options.height = s.height;
    options.dpi = s.dpi;
    std::string error;
    std::optional<GameSession> session = createSession(options, false, error);
    ASSERT_TRUE(session) << error;
    World& world = *session->world;
    ASSERT_TRUE(world.loadScene("GameMenu"));
    for (int i = 0; i < 150; ++i) world.runFrame(1.0 / 60);  // the banner comes after a second
    ASSERT_TRUE(world.loadScene("GamePlay"));
    world.runFrame(1.0 / 60);
    Object* banner = world.findByPath("/AdOverlay/Banner");
    ASSERT_TRUE(banner && banner->activeInHierarchy()) << "no banner shown";

    Object& controls = *world.findByPath("/Canvas/PanelSembunyi");
    showAll(controls);
    Object* cameraButtons = world.findByPath("/Canvas/PanelSembunyi/PanelKontrol/PanelKamera");
    Object* lookButtons = world.findByPath("/Canvas/PanelSembunyi/PanelKontrol/PanelTengok");
    ASSERT_TRUE(cameraButtons && lookButtons);
    std::vector<Placed> ours, others;
    collect(world, *cameraButtons, {}, ours);
    collect(world, *lookButtons, {}, ours);
    collect(world, controls, {cameraButtons, lookButtons}, others);
    for (const char* path : {"/Canvas/Minimap", "/Canvas/MinimapBingkai", "/AdOverlay/Banner"})
      others.push_back({path, world.findByPath(path)->getComponent<UiRect>()->screenRect()});
    // The speed readout, drawn by the immediate-mode pass at fixed pixels from the top right.
    others.push_back({"speed readout", {static_cast<float>(s.width) - 200, 45, 110, 80}});
    ASSERT_EQ(ours.size(), 5u);
    ASSERT_GT(others.size(), 20u);
    const ScreenRect screen{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
    for (const Placed& a : ours) {
      EXPECT_TRUE(a.rect.x >= 0 && a.rect.y >= 0 && a.rect.x + a.rect.width <= screen.width &&
                  a.rect.y + a.rect.height <= screen.height)
          << a.path << " leaves the screen";
      for (const Placed& b : others) EXPECT_FALSE(overlap(a.rect, b.rect)) << a.path << " covers " << b.path;
    }
    session->ads->setListener({});
    world.unloadScene();
  }
}

}  // namespace
}  // namespace ravo
