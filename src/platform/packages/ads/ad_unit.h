// The main advertising network's advertisements, as the game uses them: each is made for one ad
// unit identifier, loaded with an ad request, and raises events on the main thread in later
// frames. Made with create(); the game keeps them in shared pointers.
//
//   load(request)   starts a load; a load while one is running starts over
//   isLoaded()      a filled advertisement that was not shown yet
//   onLoaded, onFailedToLoad(reason)   the end of a load
//
// Full-screen kinds (interstitial, rewarded video) add show() (nothing unless loaded; refused
// while another full-screen advertisement is up), onOpening and onClosed. A shown advertisement
// is spent: isLoaded() stays false until the next load fills.
//
// Without a network (a world with no AdNetwork service) nothing ever loads.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/core/ref.h"
#include "platform/packages/ads/ad_event.h"
#include "platform/packages/ads/ad_network.h"
#include "platform/packages/ads/house_ads.h"

namespace ravo {

// What a load asks for; the game sends the empty one unchanged.
struct AdRequest {
  class Builder {
   public:
    AdRequest build() const { return {}; }
  };
};

class AdUnit : public std::enable_shared_from_this<AdUnit> {
 public:
  virtual ~AdUnit();
  AdUnit(const AdUnit&) = delete;
  AdUnit& operator=(const AdUnit&) = delete;

  void load(const AdRequest& request);
  bool isLoaded() const { return state_ == State::Loaded; }
  const std::string& adUnitId() const { return adUnitId_; }

  AdSignal<> onLoaded;
  AdSignal<const std::string&> onFailedToLoad;

 protected:
  enum class State { Idle, Loading, Loaded, Failed, Spent };
  AdUnit(AdNetwork* network, std::string format, std::string adUnitId);
  virtual void filled() {}            // after onLoaded
  void tell(const std::string& what, nlohmann::json details = nlohmann::json::object()) const;
  void setAdUnitId(std::string id) { adUnitId_ = std::move(id); }
  AdNetwork* network() const { return network_.get(); }
  const HouseAd& card() const { return *card_; }
  State state_ = State::Idle;

 private:
  void answered(const HouseAd* card, const std::string& reason);
  Ref<AdNetwork> network_;
  std::string format_;
  std::string adUnitId_;
  std::optional<HouseAd> card_;
  uint64_t pending_ = 0;              // the fetch of the running load
};

class FullScreenAd : public AdUnit {
 public:
  void show();

  AdSignal<> onOpening;
  AdSignal<> onClosed;

 protected:
  FullScreenAd(AdNetwork* network, std::string format, std::string adUnitId, FullScreenKind kind)
      : AdUnit(network, std::move(format), std::move(adUnitId)), kind_(kind) {}
  virtual void watched() {}           // videos: the countdown ran out

 private:
  FullScreenKind kind_;
};

}  // namespace ravo
