#include "ads/banner_layout.h"

#include <cmath>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/ui_elements.h"

namespace ravo {

namespace {

constexpr float kStripWidth = 960;  // pixels
constexpr float kBannerGap = 10;  // pixels between the banner and what it keeps clear

// The banner height on this component's screen, with TinggiAds set on the way.
int bannerHeightFor(const Component& c, int& tinggiAds) {
  const Screen& screen = c.world().screen();
  tinggiAds = densityScale(screen.dpi);
  return bannerHeight(tinggiAds, screen.height);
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
  if (screenHeight > scale * 400) return screenHeight > scale * 720 ? scale * 90 : scale * 50;
  return scale * 32;
}

void Tinggi::describe(TypeBuilder<Tinggi>& t) { t.field("TinggiAds", &Tinggi::TinggiAds); }

void Tinggi::onFirstFrame() {
  const float height = static_cast<float>(bannerHeightFor(*this, TinggiAds));
  UiRect* rect = object().getComponent<UiRect>();
  // The size changes about the pivot, as a rectangle's size does.
  const Vec2 grow = Vec2{kStripWidth, height} - (rect->offsetMax - rect->offsetMin);
  rect->offsetMin = rect->offsetMin - Vec2{grow.x * rect->pivot.x, grow.y * rect->pivot.y};
  rect->offsetMax = rect->offsetMax + Vec2{grow.x * (1 - rect->pivot.x), grow.y * (1 - rect->pivot.y)};
}

void BatasAtas::describe(TypeBuilder<BatasAtas>& t) { t.field("TinggiAds", &BatasAtas::TinggiAds); }

void BatasAtas::onFirstFrame() {
  const float height = static_cast<float>(bannerHeightFor(*this, TinggiAds));
  object().getComponent<UiRect>()->offsetMax = {0, -height - kBannerGap};
}

void ClearOfBanner::describe(TypeBuilder<ClearOfBanner>& t) {
  t.field("TinggiAds", &ClearOfBanner::TinggiAds);
}

void ClearOfBanner::onFirstFrame() {
  const float height = static_cast<float>(bannerHeightFor(*this, TinggiAds));
  object().getComponent<UiRect>()->offsetMin = {0, height + kBannerGap};
}

}  // namespace ravo
