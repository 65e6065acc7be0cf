// VideoAdNetwork: the second advertising network. It is initialised once with the game's
// identifier on that network; from then on its placements fill by themselves: those named in
// the setting "videoAdPlacements" (comma-separated, default "video") at once, any other the
// first time it is asked about. A placement is ready once filled; show() puts it on screen as a
// full-screen card with a close button, and after it closes the placement fills again. A fill
// that fails is tried again adRetrySeconds later. Without a game identifier nothing ever fills.
//
// Made and owned by AdNetwork (network.videoAds()); its events carry network "video".
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/packages/ads/house_ads.h"

namespace ravo {

class AdNetwork;

class VideoAdNetwork {
 public:
  explicit VideoAdNetwork(AdNetwork& network) : network_(network) {}  // goes with the network
  VideoAdNetwork(const VideoAdNetwork&) = delete;
  VideoAdNetwork& operator=(const VideoAdNetwork&) = delete;

  void initialise(const std::string& gameId, bool testMode);  // later calls are ignored
  bool isReady(const std::string& placementId);
  void show(const std::string& placementId);

 private:
  struct Placement {
    bool ready = false;
    uint64_t pending = 0;  // the running fetch
    HouseAd card;
  };
  void fill(const std::string& placementId, double delaySeconds = -1);  // -1: the load latency
  void tell(const std::string& placementId, const std::string& what, const std::string& detailKey = {},
            const std::string& detail = {}) const;

  AdNetwork& network_;
  bool initialised_ = false;
  bool testMode_ = false;
  std::map<std::string, Placement, std::less<>> placements_;
};

}  // namespace ravo
