// AdNetwork: the advertising service of a desktop, where no outside network exists. It serves
// the game's own house advertisements (house_ads.h) to the two networks the game talks to: the
// main network's banners, interstitials and rewarded video (banner_ad.h, interstitial_ad.h,
// rewarded_video_ad.h) and the second network's placements (video_ad_network.h).
//
// Like a real network it takes time and does not always fill: a fetch answers latencySeconds of
// game time later (never in the frame it was asked in), with the next card in turn, or with a
// failure: "offline" when the online check says no, "no fill" for the share of fetches the
// fill rate leaves empty (drawn from the world's seeded random, so a scripted run repeats) or
// when there are no cards. Answers come on the main thread, in the frame's advance step.
//
// Life cycle: the host makes one per world, after the world, adds it to the world as its
// advertising module, and destroys it before the world; it provides itself as the service
// AdNetwork. Advertisements hold it
// through a Ref and go quiet when it is gone. Every load, fill, failure, show, close, click and
// reward is told to the listener (the console writes "event" lines).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/world.h"
#include "platform/packages/ads/ad_event.h"
#include "platform/packages/ads/ad_overlay.h"
#include "platform/packages/ads/ad_settings.h"
#include "platform/packages/ads/house_ads.h"

namespace ravo {

class RewardedVideoAd;
class VideoAdNetwork;

class AdNetwork final : public EngineModule {
 public:
  using Listener = std::function<void(const AdEvent&)>;
  using Answer = std::function<void(const HouseAd* card, const std::string& reason)>;  // card null: failed

  // `online` says whether the network can be reached now. Cards come from
  // content/ads/houseads.json of the world's content.
  AdNetwork(World& world, std::function<bool()> online);
  ~AdNetwork() override;
  AdNetwork(const AdNetwork&) = delete;
  AdNetwork& operator=(const AdNetwork&) = delete;

  World& world() const { return world_; }
  const AdNetworkSettings& settings() const { return settings_; }
  AdOverlay& overlay() { return overlay_; }
  VideoAdNetwork& videoAds() { return *videoAds_; }
  std::shared_ptr<RewardedVideoAd> rewardedVideo();  // the main network's one instance
  bool online() const { return online_ && online_(); }
  const LifeToken& lifeToken() const { return life_; }

  void setListener(Listener listener) { listener_ = std::move(listener); }
  void tell(const AdEvent& event) const;

  // Asks for a card; `answer` runs in a later frame, after the load latency (at once when
  // offline) or after `delaySeconds` when given. The ticket cancels it.
  uint64_t fetch(Answer answer, double delaySeconds = -1);
  void cancel(uint64_t ticket);
  int newOwnerId() { return ++lastOwner_; }  // tells banners apart on the strip

  ModuleSlot slot() const override { return ModuleSlot::Advertising; }
  void advance(float seconds) override;

 private:
  struct Fetch {
    uint64_t ticket;
    double due;          // game time
    uint64_t askedInFrame;
    Answer answer;
  };
  void answer(const Fetch& fetch);
  bool fills();

  World& world_;
  std::function<bool()> online_;
  AdNetworkSettings settings_;
  std::vector<HouseAd> cards_;
  size_t nextCard_ = 0;
  AdOverlay overlay_;
  std::unique_ptr<VideoAdNetwork> videoAds_;
  std::shared_ptr<RewardedVideoAd> rewardedVideo_;
  Listener listener_;
  std::vector<Fetch> fetches_;
  uint64_t lastTicket_ = 0;
  int lastOwner_ = 0;
  LifeToken life_ = std::make_shared<const bool>(true);
};

}  // namespace ravo
