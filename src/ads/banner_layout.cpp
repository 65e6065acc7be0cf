#include "ads/banner_layout.h"

#include <algorithm>
#include <cmath>

#include "ads/ad_manager1.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/packages/ads/banner_ad.h"
#include "platform/ui/ui_elements.h"

namespace ravo {

namespace {

constexpr float kStripWidth = 960;  // pixels
constexpr float kBannerGap = 10;  // pixels between the banner and what it keeps clear

// Whether the live manager puts its banner at the top (or else the bottom) of the screen; with
// no manager alive there is no banner on either side.
bool bannerOn(bool top) {
  const Ref<AdManager1>& manager = AdManager1::instance;
  return manager && !manager->isDestroyed() && manager->isOnTop == top;
}

// The banner height on this component's screen in its rectangle's reference pixels, with
// TinggiAds set on the way.
float bannerHeightFor(const Component& c, int& tinggiAds) {
  const Screen& screen = c.world().screen();
  tinggiAds = densityScale(screen.dpi);
  const Canvas* canvas = c.object().getComponent<UiRect>()->canvas();
  const float scale = canvas ? canvas->scale() : 1;
  return static_cast<float>(bannerHeight(screen.dpi, screen.height)) / (scale > 0 ? scale : 1);
}

}  // namespace

int densityScale(float dotsPerInch) {
  const double ratio = static_cast<double>(dotsPerInch) / 160;
  const double down = std::floor(ratio);
  const double fraction = ratio - down;
  const bool up = fraction > 0.5 || (fraction == 0.5 && std::fmod(down, 2) != 0);
  return static_cast<int>(up ? down + 1 : down);
}

int bannerHeight(int scale, int screenHeight) {
  return screenHeight > scale * 720 ? scale * 90 : scale * 50;
}

int bannerHeight(float dotsPerInch, int screenHeight) {
  const int scale = densityScale(dotsPerInch);
  if (scale == 0) return 0;
  const int shown = static_cast<int>(std::ceil(AdSize::standardBanner().heightDp * dotsPerInch / 160));
  return std::max(bannerHeight(scale, screenHeight), shown);
}

void Tinggi::describe(TypeBuilder<Tinggi>& t) { t.field("TinggiAds", &Tinggi::TinggiAds); }

void Tinggi::onFirstFrame() {
  const float height = bannerHeightFor(*this, TinggiAds);
  UiRect* rect = object().getComponent<UiRect>();
  // The size changes about the pivot, as a rectangle's size does.
  const Vec2 grow = Vec2{kStripWidth, height} - (rect->offsetMax - rect->offsetMin);
  rect->offsetMin = rect->offsetMin - Vec2{grow.x * rect->pivot.x, grow.y * rect->pivot.y};
  rect->offsetMax = rect->offsetMax + Vec2{grow.x * (1 - rect->pivot.x), grow.y * (1 - rect->pivot.y)};
}

void BatasAtas::describe(TypeBuilder<BatasAtas>& t) { t.field("TinggiAds", &BatasAtas::TinggiAds); }

void BatasAtas::onFirstFrame() {
  const float height = bannerHeightFor(*this, TinggiAds);
  if (bannerOn(true)) object().getComponent<UiRect>()->offsetMax = {0, -height - kBannerGap};
}

void ClearOfBanner::describe(TypeBuilder<ClearOfBanner>& t) {
  t.field("TinggiAds", &ClearOfBanner::TinggiAds);
}

void ClearOfBanner::onFirstFrame() {
  const float height = bannerHeightFor(*this, TinggiAds);
  if (bannerOn(false)) object().getComponent<UiRect>()->offsetMin = {0, height + kBannerGap};
}

}  // namespace ravo
