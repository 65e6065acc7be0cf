/*
 * Queues requests for advertisements and answers them from the frame's advance step, with a house
 * card or a reason for failure. Each fetch waits in a list under its ticket until it is due or
 * cancelled.
 */
#include "platform/packages/ads/ad_network.h"

#include <algorithm>

#include "platform/packages/ads/rewarded_video_ad.h"
#include "platform/packages/ads/video_ad_network.h"

namespace ravo {

AdNetwork::AdNetwork(World& world, std::function<bool()> online)
    : world_(world),
      online_(std::move(online)),
      settings_(AdNetworkSettings::read(world.project())),
      cards_(readHouseAds(world.content().root() / "ads" / "houseads.json")),
      overlay_(world, settings_),
      videoAds_(std::make_unique<VideoAdNetwork>(*this)) {
  world_.provide<AdNetwork>(this);
}

AdNetwork::~AdNetwork() {
  world_.provide<AdNetwork>(nullptr);
  world_.removeModule(this);
}

std::shared_ptr<RewardedVideoAd> AdNetwork::rewardedVideo() {
  if (!rewardedVideo_) rewardedVideo_ = RewardedVideoAd::create(this);
  return rewardedVideo_;
}

void AdNetwork::tell(const AdEvent& event) const {
  if (listener_) listener_(event);
}

// A negative delay means none was given, so 0 is a real delay. A given delay is kept even when
// offline.
uint64_t AdNetwork::fetch(Answer answer, double delaySeconds) {
  // Offline is found out at once, as a phone's failing connection is.
  const double wait = delaySeconds >= 0 ? delaySeconds : online() ? settings_.latencySeconds : 0;
  fetches_.push_back({++lastTicket_, world_.clock().time + wait, world_.clock().frame, std::move(answer)});
  return lastTicket_;
}

void AdNetwork::cancel(uint64_t ticket) {
  std::erase_if(fetches_, [ticket](const Fetch& f) { return f.ticket == ticket; });
}

void AdNetwork::advance(float /*seconds*/) {
  overlay_.update();
  const double now = world_.clock().time;
  const uint64_t frame = world_.clock().frame;
  // The frame test holds back a fetch with no wait, which would otherwise be due in the frame it
  // was asked in.
  auto due = [now, frame](const Fetch& f) { return f.due <= now && f.askedInFrame < frame; };
  std::vector<Fetch> ready;
  for (const Fetch& f : fetches_)
    if (due(f)) ready.push_back(f);
  // Due fetches leave the list before any answer runs, so an answer that fetches again adds to a
  // list nobody is walking.
  std::erase_if(fetches_, due);
  for (const Fetch& f : ready) answer(f);  // answers may fetch again
}

void AdNetwork::answer(const Fetch& fetch) {
  // Tested when the answer is due, so a connection lost during the wait still gives "offline".
  if (!online()) return fetch.answer(nullptr, "offline");
  if (cards_.empty() || !fills()) return fetch.answer(nullptr, "no fill");
  // Cards go round in order: with three, fills give 0, 1, 2, 0. The answer gets a pointer to this
  // local copy, valid only during the call.
  const HouseAd card = cards_[nextCard_++ % cards_.size()];
  fetch.answer(&card, {});
}

// At a rate of 0.3 a draw below 0.3 fills. Rates at or beyond 0 and 1 take no draw, leaving the
// world's random sequence untouched.
bool AdNetwork::fills() {
  if (settings_.fillRate >= 1) return true;
  if (settings_.fillRate <= 0) return false;
  return world_.randomRange(0.0f, 1.0f) < static_cast<float>(settings_.fillRate);
}

}  // namespace ravo
