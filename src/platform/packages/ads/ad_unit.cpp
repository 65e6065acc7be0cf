/*
 * Carries an advertisement from request to screen. load() starts a fetch on the network,
 * answered() stores the card or the failure, and show() hands a loaded card to the overlay and
 * marks it spent. The callbacks left with the network and the overlay hold weak pointers, so they
 * do nothing once the game has dropped the advertisement.
 */
#include "platform/packages/ads/ad_unit.h"

namespace ravo {

AdUnit::AdUnit(AdNetwork* network, std::string format, std::string adUnitId)
    : network_(network), format_(std::move(format)), adUnitId_(std::move(adUnitId)) {}

AdUnit::~AdUnit() {
  if (AdNetwork* net = network_.get()) net->cancel(pending_);
}

void AdUnit::tell(const std::string& what, nlohmann::json details) const {
  if (AdNetwork* net = network_.get()) net->tell({"main", format_, adUnitId_, what, std::move(details)});
}

void AdUnit::load(const AdRequest& /*request*/) {
  AdNetwork* net = network_.get();
  if (!net) return;
  // Withdraws the fetch of an earlier load, so a restarted load waits for one answer. A card
  // already loaded stops counting as loaded here.
  net->cancel(pending_);
  state_ = State::Loading;
  tell("load");
  std::weak_ptr<AdUnit> self = weak_from_this();
  pending_ = net->fetch([self](const HouseAd* card, const std::string& reason) {
    if (auto unit = self.lock()) unit->answered(card, reason);
  });
}

void AdUnit::answered(const HouseAd* card, const std::string& reason) {
  pending_ = 0;
  if (!card) {
    state_ = State::Failed;
    tell("failed", {{"reason", reason}});
    onFailedToLoad.raise(reason);
    return;
  }
  card_ = *card;
  state_ = State::Loaded;
  tell("filled", {{"headline", card->headline}});
  onLoaded.raise();  // the fetch's answer holds this advertisement while its handlers run
  filled();
}

void FullScreenAd::show() {
  AdNetwork* net = network();
  if (!net) return;
  if (!isLoaded()) return tell("notLoaded");
  std::weak_ptr<AdUnit> self = weak_from_this();
  auto mine = [self] { return std::static_pointer_cast<FullScreenAd>(self.lock()); };
  FullScreenHandlers handlers;
  handlers.closed = [mine] {
    if (auto ad = mine()) {
      ad->tell("closed");
      ad->onClosed.raise();
    }
  };
  handlers.finished = [mine] {
    if (auto ad = mine()) ad->watched();
  };
  // The address is copied now, because a load() made while this card is up can replace card_.
  handlers.clicked = [mine, address = card().address] {
    if (auto ad = mine()) ad->tell("clicked", {{"address", address}});
  };
  // A refusal leaves the state at Loaded, so the same card can be shown later.
  if (!net->overlay().showFullScreen(kind_, card(), net->settings().testMode, std::move(handlers)))
    return tell("refused", {{"reason", "another full-screen advertisement is up"}});
  // Set before onOpening, so a handler that calls load() there keeps its Loading state.
  state_ = State::Spent;
  tell("shown", {{"headline", card().headline}});
  const auto keep = shared_from_this();  // a handler may drop the last owner
  onOpening.raise();
}

}  // namespace ravo
