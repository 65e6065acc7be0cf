// BannerAd: the main network's banner, a strip of a given size at the top or the bottom of the
// screen. A loaded banner shows itself; hide() takes it off the screen. Dropping the banner
// (its last shared pointer) removes it from the screen too. See ad_unit.h for loading.
#pragma once

#include "platform/packages/ads/ad_unit.h"

namespace ravo {

// Density-independent pixels: one is a pixel at 160 dots per inch.
struct AdSize {
  float widthDp = 320;
  float heightDp = 50;
  static AdSize standardBanner() { return {320, 50}; }
};

enum class AdPosition { Top, Bottom };

class BannerAd final : public AdUnit {
 public:
  static std::shared_ptr<BannerAd> create(AdNetwork* network, std::string adUnitId, AdSize size, AdPosition position);
  ~BannerAd() override;

  void hide();
  bool isShown() const;

 private:
  BannerAd(AdNetwork* network, std::string adUnitId, AdSize size, AdPosition position);
  void filled() override;
  AdSize size_;
  AdPosition position_;
  int owner_;
};

}  // namespace ravo
