/*
 * Puts a filled banner on the overlay's one strip and takes it off again. Every call to the
 * overlay passes the owner number drawn from the network, which ties the banner to the strip while
 * it holds it.
 */
#include "platform/packages/ads/banner_ad.h"

namespace ravo {

std::shared_ptr<BannerAd> BannerAd::create(AdNetwork* network, std::string adUnitId, AdSize size, AdPosition position) {
  return std::shared_ptr<BannerAd>(new BannerAd(network, std::move(adUnitId), size, position));
}

BannerAd::BannerAd(AdNetwork* network, std::string adUnitId, AdSize size, AdPosition position)
    : AdUnit(network, "banner", std::move(adUnitId)), size_(size), position_(position),
      owner_(network ? network->newOwnerId() : 0) {}

BannerAd::~BannerAd() {
  // With its own number, an old banner destroyed after a newer one took the strip leaves the newer
  // one on screen.
  if (AdNetwork* net = network()) net->overlay().hideBanner(owner_);
}

void BannerAd::filled() {
  AdNetwork* net = network();
  std::weak_ptr<AdUnit> self = weak_from_this();
  // A shared pointer here would let the overlay keep the banner alive, and dropping it would no
  // longer clear the strip.
  auto clicked = [self, address = card().address] {
    if (auto ad = std::static_pointer_cast<BannerAd>(self.lock())) ad->tell("clicked", {{"address", address}});
  };
  net->overlay().showBanner(owner_, card(), position_ == AdPosition::Top, {size_.widthDp, size_.heightDp},
                            net->settings().testMode, clicked);
  tell("shown", {{"headline", card().headline}, {"position", position_ == AdPosition::Top ? "top" : "bottom"}});
}

void BannerAd::hide() {
  AdNetwork* net = network();
  if (!net || !isShown()) return;
  net->overlay().hideBanner(owner_);
  tell("hidden");
}

bool BannerAd::isShown() const {
  AdNetwork* net = network();
  // hide() does not change the load state, so a hidden banner is still loaded and this last test
  // tells the two apart.
  return net && isLoaded() && net->overlay().bannerShown(owner_);
}

}  // namespace ravo
