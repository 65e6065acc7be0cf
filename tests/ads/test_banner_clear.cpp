// Every control of the menu and the gameplay scene stays clear of the banner the advertising
// manager shows, on the screens phones come in: 16:9, 4:3 and 800 x 480 at 160, 240 and 320
// dpi, and 1920 x 1080 at 480 dpi. Played on the game's own content, as the player starts it:
// the menu first (whose manager shows the banner), then the gameplay scene. Rectangles are the
// screen rectangles the console's `rect` answers with.
#include <gtest/gtest.h>

#include <sstream>

#include "app/game_setup.h"
#include "platform/ui/ui_controls.h"
#include "platform/ui/ui_elements.h"
#include "support/temp_content.h"

namespace ravo {
namespace {

struct ScreenCase {
  int width, height;
  float dpi;
};

bool overlap(const ScreenRect& a, const ScreenRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool isControl(const Object& o) {
  for (const auto& c : o.components())
    if (dynamic_cast<const PointerHandler*>(c.get())) return true;
  return false;
}

// The controls in the world that overlap the banner, "path at [x, y, w, h]" each; counts those
// looked at into `checked`.
std::vector<std::string> controlsUnderBanner(World& world, const ScreenRect& banner, int& checked) {
  std::vector<std::string> out;
  for (Object* o : world.allObjects()) {
    if (!isControl(*o) || world.pathOf(o).starts_with("/AdOverlay")) continue;
    const UiRect* rect = o->getComponent<UiRect>();
    if (!rect) continue;
    ++checked;
    const ScreenRect r = rect->screenRect();
    if (!overlap(r, banner)) continue;
    std::ostringstream s;
    s << world.pathOf(o) << " at [" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "]";
    out.push_back(s.str());
  }
  return out;
}

void run(GameSession& session, double seconds) {
  for (int i = 0; i < static_cast<int>(seconds * 60); ++i) runGameFrame(session, 1.0 / 60);
}

TEST(BannerClear, NoControlOfEitherSceneLiesUnderTheBanner) {
  std::vector<ScreenCase> screens;
  for (const float dpi : {160.0f, 240.0f, 320.0f})
    for (const auto& [w, h] : {std::pair{1280, 720}, {1024, 768}, {800, 480}}) screens.push_back({w, h, dpi});
  screens.push_back({1920, 1080, 480});
  screens.push_back({854, 480, 240});  // where a touch on the brake once reached the banner
  for (const ScreenCase& screen : screens) {
    const std::string where = std::to_string(screen.width) + "x" + std::to_string(screen.height) + " at " +
                              std::to_string(static_cast<int>(screen.dpi)) + " dpi";
    const test::TempContent scratch;
    Options options;
    options.contentDir = RAVO_CONTENT_DIR;
    options.dataDir = (scratch.root() / "data").string();
    options.picturesDir = (scratch.root() / "pictures").string();
    options.width = screen.width;
    options.height = screen.height;
    options.dpi = screen.dpi;
    std::string error;
    std::optional<GameSession> session = createSession(options, false, error);
    ASSERT_TRUE(session) << error;
    World& world = *session->world;
    ASSERT_TRUE(world.loadScene("GameMenu"));
    for (const char* scene : {"GameMenu", "GamePlay"}) {
      if (world.sceneName() != scene) {
        ASSERT_TRUE(world.loadScene(scene));
      }
      run(*session, 1.5);  // the banner has loaded and every layout has had its first frame
      Object* banner = world.findByPath("/AdOverlay/Banner");
      ASSERT_TRUE(banner && banner->activeInHierarchy()) << where << ": no banner shown";
      const ScreenRect shown = banner->getComponent<UiRect>()->screenRect();
      // The scene's banner-height strip reserves at least the banner's height at the bottom.
      const ScreenRect strip = world.findByPath("/Canvas/BannerStrip")->getComponent<UiRect>()->screenRect();
      EXPECT_GE(strip.height + 0.5f, shown.height) << scene << " on " << where;
      EXPECT_NEAR(strip.y + strip.height, shown.y + shown.height, 0.5f) << scene << " on " << where;
      int checked = 0;
      for (const std::string& under : controlsUnderBanner(world, shown, checked))
        ADD_FAILURE() << scene << " on " << where << ": " << under << " overlaps the banner at [" << shown.x << ", "
                      << shown.y << ", " << shown.width << ", " << shown.height << "]";
      EXPECT_GT(checked, 20) << scene << " on " << where;
    }
  }
}

}  // namespace
}  // namespace ravo
