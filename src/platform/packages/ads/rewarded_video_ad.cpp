/*
 * Gives access to the network's rewarded video and turns a finished countdown into a reward event.
 */
#include "platform/packages/ads/rewarded_video_ad.h"

namespace ravo {

std::shared_ptr<RewardedVideoAd> RewardedVideoAd::instance(World& world) {
  if (AdNetwork* net = world.service<AdNetwork>()) return net->rewardedVideo();
  // One object shared by every world without a network; its load() and show() return early because
  // it has no network.
  static const std::shared_ptr<RewardedVideoAd> unreachable = create(nullptr);
  return unreachable;
}

std::shared_ptr<RewardedVideoAd> RewardedVideoAd::create(AdNetwork* network) {
  return std::shared_ptr<RewardedVideoAd>(new RewardedVideoAd(network));
}

void RewardedVideoAd::load(const AdRequest& request, const std::string& adUnitId) {
  // The identifier is set first because load() reports its "load" event under it.
  setAdUnitId(adUnitId);
  AdUnit::load(request);
}

void RewardedVideoAd::watched() {
  const AdNetworkSettings& s = network()->settings();
  const Reward reward{s.rewardType, s.rewardAmount};
  tell("reward", {{"rewardType", reward.type}, {"amount", reward.amount}});
  onRewarded.raise(reward);  // the overlay's handler holds this video while it runs
}

}  // namespace ravo
