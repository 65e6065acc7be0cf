// RewardedVideoAd: the main network's one rewarded video (instance()), loaded for an ad unit
// given with each load. Shown, it counts down adVideoSeconds; watched to the end it raises
// onRewarded with the reward the settings name, and the player may then close it. Closed
// earlier, it gives no reward. See ad_unit.h for loading and showing.
#pragma once

#include "platform/packages/ads/ad_unit.h"

namespace ravo {

struct Reward {
  std::string type;
  double amount = 0;
};

class RewardedVideoAd final : public FullScreenAd {
 public:
  // The network's instance; without a network, one that never loads.
  static std::shared_ptr<RewardedVideoAd> instance(World& world);
  static std::shared_ptr<RewardedVideoAd> create(AdNetwork* network);  // for the network itself

  void load(const AdRequest& request, const std::string& adUnitId);

  AdSignal<const Reward&> onRewarded;

 private:
  explicit RewardedVideoAd(AdNetwork* network)
      : FullScreenAd(network, "rewardedVideo", "", FullScreenKind::Video) {}
  void watched() override;
};

}  // namespace ravo
