#include "ads/ad_world.h"
#include "ads/banner_layout.h"
#include "platform/ui/ui_elements.h"

namespace ravo {
namespace {

TEST(BannerLayout, DensityScaleRoundsHalvesToEven) {
  const std::pair<float, int> cases[] = {{79, 0}, {80, 0}, {120, 1}, {160, 1}, {240, 2}, {320, 2},
                                         {400, 2}, {480, 3}, {560, 4}, {640, 4}};
  for (const auto& [dpi, scale] : cases) EXPECT_EQ(densityScale(dpi), scale) << dpi << " dpi";
}

TEST(BannerLayout, BannerHeightByScaleAndScreenHeight) {
  struct Case {
    int scale, screenHeight, height;
  };
  // 800 pixels at scale 2 keeps the 50 dp banner's 100, not 64: the banner shown is 50 dp.
  const Case cases[] = {{2, 1920, 180}, {2, 1000, 100}, {2, 800, 100}, {2, 1440, 100}, {2, 1441, 180},
                        {1, 720, 50},   {1, 721, 90},   {1, 400, 50},  {0, 1920, 0}};
  for (const Case& c : cases) EXPECT_EQ(bannerHeight(c.scale, c.screenHeight), c.height) << c.scale << " " << c.screenHeight;
}

TEST(BannerLayout, TheHeightByDensityIsNeverLessThanTheBannerShown) {
  struct Case {
    float dpi;
    int screenHeight, height;
  };
  // 224 dpi rounds to scale 1 (50 pixels), but its 50 dp banner is 70 pixels high.
  const Case cases[] = {{320, 1920, 180}, {320, 1000, 100}, {320, 800, 100}, {240, 480, 100},
                        {224, 720, 70},   {480, 1080, 150}, {79, 1920, 0}};
  for (const Case& c : cases) EXPECT_EQ(bannerHeight(c.dpi, c.screenHeight), c.height) << c.dpi << " " << c.screenHeight;
}

TEST(BannerLayout, TheComponentsSizeTheirRectanglesBeforeTheirFirstFrame) {
  test::AdWorld w;
  w.world.screen() = {1080, 1920, 320};
  w.load("Layout", R"([{"name": "Ads", "components": [{"type": "AdManager1", "isOnTop": true}]},
      {"name": "C", "components": [{"type": "Canvas", "referenceWidth": 1080, "referenceHeight": 1920}], "children": [
      {"name": "Strip", "components": [{"type": "UiRect", "offsetMin": [-50, 0], "offsetMax": [50, 20], "pivot": [0.5, 0]},
                                       {"type": "Tinggi"}]},
      {"name": "Panel", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1]}, {"type": "BatasAtas"}]}]}])");
  w.frames(1);
  const UiRect* strip = w.world.findByPath("/C/Strip")->getComponent<UiRect>();
  EXPECT_EQ(strip->offsetMin, Vec2(-480, 0));  // 960 wide about the pivot, 180 high from the bottom
  EXPECT_EQ(strip->offsetMax, Vec2(480, 180));
  EXPECT_EQ(w.world.findByPath("/C/Strip")->getComponent<Tinggi>()->TinggiAds, 2);
  EXPECT_EQ(w.world.findByPath("/C/Panel")->getComponent<UiRect>()->offsetMax, Vec2(0, -190));  // a top banner's 180 and the gap
}

// The height is kept in the canvas's reference pixels: on a canvas scaled to half, twice as many.
TEST(BannerLayout, HeightsFollowTheCanvasScale) {
  test::AdWorld w;
  w.world.screen() = {640, 360, 320};  // scale 2: 100 screen pixels, 0.5 screen pixels a reference pixel
  w.load("Layout", R"([{"name": "Ads", "components": [{"type": "AdManager1"}]}, {"name": "C", "components": [{"type": "Canvas"}], "children": [
      {"name": "Buttons", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1]}, {"type": "ClearOfBanner"}]}]}])");
  w.frames(1);
  EXPECT_EQ(w.world.findByPath("/C/Buttons")->getComponent<UiRect>()->offsetMin, Vec2(0, 210));
}

// Each keeps clear of the banner on its own side only; with no manager there is no banner.
TEST(BannerLayout, EachActsOnlyOnTheBannersSide) {
  {
    test::AdWorld w;
    w.load("Layout", R"([{"name": "C", "components": [{"type": "Canvas"}], "children": [
        {"name": "Panel", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "offsetMin": [0, 0], "offsetMax": [0, 0]},
                                         {"type": "BatasAtas"}, {"type": "ClearOfBanner"}]}]}])");
    w.frames(1);
    EXPECT_EQ(w.world.findByPath("/C/Panel")->getComponent<UiRect>()->offsetMin, Vec2(0, 0));
    EXPECT_EQ(w.world.findByPath("/C/Panel")->getComponent<UiRect>()->offsetMax, Vec2(0, 0));
  }
  for (const bool onTop : {false, true}) {
    test::AdWorld w;
    w.world.screen() = {1280, 720, 160};
    w.load("Layout", std::string(R"([{"name": "Ads", "components": [{"type": "AdManager1", "isOnTop": )") +
                         (onTop ? "true" : "false") + R"(}]},
        {"name": "C", "components": [{"type": "Canvas"}], "children": [
        {"name": "Panel", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "offsetMin": [0, 0], "offsetMax": [0, 0]},
                                         {"type": "BatasAtas"}, {"type": "ClearOfBanner"}]}]}])");
    w.frames(1);
    const UiRect* panel = w.world.findByPath("/C/Panel")->getComponent<UiRect>();
    EXPECT_EQ(panel->offsetMax, onTop ? Vec2(0, -60) : Vec2(0, 0)) << onTop;
    EXPECT_EQ(panel->offsetMin, onTop ? Vec2(0, 0) : Vec2(0, 60)) << onTop;
  }
}

}  // namespace
}  // namespace ravo
