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
  const Case cases[] = {{2, 1920, 180}, {2, 1000, 100}, {2, 800, 64}, {2, 1440, 100}, {2, 1441, 180},
                        {1, 720, 50},   {1, 721, 90},   {0, 1920, 0}};
  for (const Case& c : cases) EXPECT_EQ(bannerHeight(c.scale, c.screenHeight), c.height) << c.scale << " " << c.screenHeight;
}

TEST(BannerLayout, TheComponentsSizeTheirRectanglesBeforeTheirFirstFrame) {
  test::AdWorld w;
  w.world.screen() = {1080, 1920, 320};
  w.load("Layout", R"([{"name": "C", "components": [{"type": "Canvas"}], "children": [
      {"name": "Strip", "components": [{"type": "UiRect", "offsetMin": [-50, 0], "offsetMax": [50, 20], "pivot": [0.5, 0]},
                                       {"type": "Tinggi"}]},
      {"name": "Panel", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1]}, {"type": "BatasAtas"}]},
      {"name": "Buttons", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1]}, {"type": "ClearOfBanner"}]}]}])");
  w.frames(1);
  const UiRect* strip = w.world.findByPath("/C/Strip")->getComponent<UiRect>();
  EXPECT_EQ(strip->offsetMin, Vec2(-480, 0));  // 960 wide about the pivot, 180 high from the bottom
  EXPECT_EQ(strip->offsetMax, Vec2(480, 180));
  EXPECT_EQ(w.world.findByPath("/C/Strip")->getComponent<Tinggi>()->TinggiAds, 2);
  EXPECT_EQ(w.world.findByPath("/C/Panel")->getComponent<UiRect>()->offsetMax, Vec2(0, -190));
  const UiRect* buttons = w.world.findByPath("/C/Buttons")->getComponent<UiRect>();
  EXPECT_EQ(buttons->offsetMin, Vec2(0, 190));  // a bottom banner's 180 and the gap
}

}  // namespace
}  // namespace ravo
