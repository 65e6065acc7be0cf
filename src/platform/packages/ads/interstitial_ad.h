// InterstitialAd: the main network's full-screen advertisement for one ad unit. The player
// closes it with its close button, which shows a short delay after the card. See ad_unit.h.
#pragma once

#include "platform/packages/ads/ad_unit.h"

namespace ravo {

class InterstitialAd final : public FullScreenAd {
 public:
  static std::shared_ptr<InterstitialAd> create(AdNetwork* network, std::string adUnitId) {
    return std::shared_ptr<InterstitialAd>(new InterstitialAd(network, std::move(adUnitId)));
  }

 private:
  InterstitialAd(AdNetwork* network, std::string adUnitId)
      : FullScreenAd(network, "interstitial", std::move(adUnitId), FullScreenKind::Interstitial) {}
};

}  // namespace ravo
