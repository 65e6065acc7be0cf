/*
 * Keeps named placements stocked with cards and shows them on request. initialise() starts the
 * first fills, fill() fetches a card and schedules itself again after a failure, and closing a
 * shown card starts the next fill. The placements_ map holds the state, and the callbacks look
 * their placement up in it by name.
 */
#include "platform/packages/ads/video_ad_network.h"

#include <sstream>

#include "platform/packages/ads/ad_network.h"

namespace ravo {

void VideoAdNetwork::tell(const std::string& placementId, const std::string& what, const std::string& detailKey,
                          const std::string& detail) const {
  AdEvent e{"video", "placement", placementId, what};
  if (!detailKey.empty()) e.details[detailKey] = detail;
  network_.tell(e);
}

void VideoAdNetwork::initialise(const std::string& gameId, bool testMode) {
  if (initialised_) return;
  // Returns before initialised_ is set, so a later call with an identifier still takes effect.
  if (gameId.empty()) return tell("", "failed", "reason", "no game identifier");
  initialised_ = true;
  testMode_ = testMode;
  tell("", "initialise", "gameId", gameId);
  std::string names = network_.world().project().setting("videoAdPlacements");
  if (names.empty()) names = "video";
  std::istringstream list(names);
  for (std::string name; std::getline(list, name, ',');)
    if (!name.empty() && !placements_.contains(name)) fill(name);
}

bool VideoAdNetwork::isReady(const std::string& placementId) {
  if (!initialised_) return false;
  auto it = placements_.find(placementId);
  if (it == placements_.end()) {
    // fill() enters the name in the map, so asking again each frame does not start another fetch.
    fill(placementId);
    return false;
  }
  return it->second.ready;
}

void VideoAdNetwork::fill(const std::string& placementId, double delaySeconds) {
  tell(placementId, "load");
  placements_[placementId].pending = network_.fetch(
      [this, placementId](const HouseAd* card, const std::string& reason) {
        Placement& p = placements_[placementId];
        p.pending = 0;
        if (!card) {
          tell(placementId, "failed", "reason", reason);
          // The retry wait takes the place of the usual latency; read() keeps it at 1 second or
          // more, so failures cannot repeat in a tight loop.
          return fill(placementId, network_.settings().retrySeconds);
        }
        p.ready = true;
        p.card = *card;
        tell(placementId, "filled", "headline", card->headline);
      },
      delaySeconds);
}

void VideoAdNetwork::show(const std::string& placementId) {
  // For an unknown name isReady() also starts a fill once the network is initialised, so a refused
  // show() can succeed later.
  if (!isReady(placementId)) return tell(placementId, "notLoaded");
  Placement& p = placements_[placementId];
  FullScreenHandlers handlers;
  handlers.closed = [this, placementId] {
    tell(placementId, "closed");
    fill(placementId);
  };
  handlers.clicked = [this, placementId, address = p.card.address] { tell(placementId, "clicked", "address", address); };
  // Shown as an interstitial, so there is no countdown and no finished handler. A refusal leaves
  // the placement ready with its card.
  if (!network_.overlay().showFullScreen(FullScreenKind::Interstitial, p.card, testMode_, std::move(handlers)))
    return tell(placementId, "refused", "reason", "another full-screen advertisement is up");
  // The placement stays unready until the fill started by the closed handler succeeds.
  p.ready = false;
  tell(placementId, "shown", "headline", p.card.headline);
}

}  // namespace ravo
