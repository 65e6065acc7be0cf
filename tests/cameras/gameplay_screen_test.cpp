// The gameplay screen of the game's own content, set up as the headless host does: the camera
// and look buttons, and the rear-view mirror, clear of every other control, the minimap, the
// speed readout and the banner at three screen shapes, the dump truck's buttons apart from the
// car's, and the map's layer drawn by the map cameras alone.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "app/game_setup.h"
#include "platform/core/world.h"
#include "platform/render/render.h"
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

// A headless session on the game's own content at a screen size; the menu runs first so the
// banner is up (it comes a second after the menu starts), then the gameplay scene loads.
struct Gameplay {
  Gameplay(int width, int height, float dpi) {
    Options options;
    options.contentDir = RAVO_GAME_CONTENT_DIR;
    options.dataDir = (scratch.root() / "data").string();
    options.picturesDir = (scratch.root() / "pictures").string();
    options.width = width;
    options.height = height;
    options.dpi = dpi;
    std::string error;
    session = createSession(options, false, error);
    if (!session) throw std::runtime_error(error);
    if (!world().loadScene("GameMenu")) throw std::runtime_error("no menu");
    frames(150);
    if (!world().loadScene("GamePlay")) throw std::runtime_error("no gameplay");
    frames(1);
  }
  ~Gameplay() {
    session->ads->setListener({});
    world().unloadScene();
  }
  World& world() { return *session->world; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world().runFrame(1.0 / 60);
  }
  const test::TempContent scratch;
  std::optional<GameSession> session;
};

TEST(CameraButtonsLayout, ClearOfTheControlsMinimapAndBannerAtEveryScreenShape) {
  struct Screen {
    int width, height;
    float dpi;
  };
  for (const Screen s : {Screen{1280, 720, 160}, Screen{1024, 768, 160}, Screen{800, 480, 240}}) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
    Gameplay game(s.width, s.height, s.dpi);
    World& world = game.world();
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
    // The rear-view mirror, shown in the driver's seat at the top of the screen.
    Object* mirror = world.findByPath("/Canvas/BingkaiSpion");
    ASSERT_TRUE(mirror);
    mirror->setActive(true);
    const ScreenRect m = mirror->getComponent<UiRect>()->screenRect();
    EXPECT_TRUE(m.x >= 0 && m.y >= 0 && m.x + m.width <= screen.width && m.y + m.height < screen.height / 3)
        << "the mirror is not at the top of the screen";
    for (const std::vector<Placed>* list : {&ours, &others})
      for (const Placed& b : *list) EXPECT_FALSE(overlap(m, b.rect)) << "the mirror covers " << b.path;
  }
}

// The dump truck's bed buttons are shown beside the car's own driving controls: each stands
// apart from them (a gap of a few pixels, so two buttons never read as one) at every screen shape.
TEST(DumpTruckButtonsLayout, ApartFromTheCarControlsMinimapAndBannerAtEveryScreenShape) {
  constexpr float kGap = 8;  // pixels
  for (const auto& [width, height, dpi] : {std::tuple{1280, 720, 160.f}, {1024, 768, 160.f}, {800, 480, 240.f}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    Gameplay game(width, height, dpi);
    World& world = game.world();
    Object* truck = world.findByPath("/Canvas/PanelSembunyi/ControlDumpTruck");
    Object* car = world.findByPath("/Canvas/PanelSembunyi/PanelKontrol");
    ASSERT_TRUE(truck && car);
    showAll(*truck);
    showAll(*car);
    std::vector<Placed> ours, others;
    collect(world, *truck, {}, ours);
    collect(world, *car, {}, others);
    for (const char* path : {"/Canvas/Minimap", "/AdOverlay/Banner"})
      others.push_back({path, world.findByPath(path)->getComponent<UiRect>()->screenRect()});
    ASSERT_EQ(ours.size(), 3u);
    for (const Placed& a : ours) {
      const ScreenRect grown{a.rect.x - kGap, a.rect.y - kGap, a.rect.width + 2 * kGap, a.rect.height + 2 * kGap};
      for (const Placed& b : others) EXPECT_FALSE(overlap(grown, b.rect)) << a.path << " meets " << b.path;
    }
  }
}

// The map's flat world lies on the Minimap layer, which only the map cameras draw and the world
// camera leaves out, and tile streaming never switches it off, however far the player goes.
TEST(MapLayer, DrawnByTheMapCamerasAloneAndNeverStreamedOut) {
  Gameplay game(1280, 720, 160);
  World& world = game.world();
  const int layer = world.project().layerIndex("Minimap");
  ASSERT_GE(layer, 0);
  const uint32_t bit = 1u << static_cast<unsigned>(layer);
  EXPECT_EQ(world.findByPath("/MainCamera")->getComponent<Camera>()->cullingMask & bit, 0u);
  for (const char* path : {"/KameraPeta/Pan", "/KameraMinimap"})
    EXPECT_EQ(world.findByPath(path)->getComponent<Camera>()->cullingMask, bit) << path;
  Object& map = *world.findByPath("/Peta");
  const std::vector<MeshRenderer*> pieces = map.getComponentsInChildren<MeshRenderer>(true);
  ASSERT_GT(pieces.size(), 100u);  // land, water, seven cities' streets and blocks, roads, railway
  for (const MeshRenderer* r : pieces) {
    EXPECT_EQ(r->object().layer(), layer) << r->object().name();
    EXPECT_TRUE(r->isStatic && !r->castShadows);
  }
  world.findWithTag("Player")->setPosition({-1100, 5, -1100});  // the far corner of the world
  game.frames(5);
  for (const MeshRenderer* r : pieces) EXPECT_FALSE(r->object().streamedOut()) << r->object().name();
}

}  // namespace
}  // namespace ravo
