/*
 * Passes the identifier and the test flag to the video part of the shared AdNetwork service, then
 * shows the placement on request. Creation has to fill the identifier before the first frame hands
 * it over.
 */
#include "ads/ads_velta.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/packages/ads/ad_network.h"
#include "platform/packages/ads/video_ad_network.h"

namespace ravo {

void ads_velta::describe(TypeBuilder<ads_velta>& t) {
  t.field("idgame", &ads_velta::idgame).field("PlacementId", &ads_velta::PlacementId).field("testMode", &ads_velta::testMode);
  t.operation("DisplayInterstitial", &ads_velta::DisplayInterstitial);
}

void ads_velta::onCreated() {
  if (idgame.empty()) idgame = world().project().setting("videoAdGameId");
}

void ads_velta::onFirstFrame() {
  if (AdNetwork* net = world().service<AdNetwork>()) net->videoAds().initialise(idgame, testMode);
}

// A world without an ad network is treated like a placement that is not ready.
void ads_velta::DisplayInterstitial() {
  AdNetwork* net = world().service<AdNetwork>();
  if (net && net->videoAds().isReady(PlacementId)) net->videoAds().show(PlacementId);
  else logInfo("Interstitial ad not ready at the moment! Please try again later!");
}

}  // namespace ravo
