// AdManager1: the advertising manager of the main network. One lives for the whole run: the
// first one created marks its object to survive scene changes and becomes `instance`; any later
// one (the menu scene loaded again) destroys its whole object at once. Before its first frame it
// names its object "AdManager1", loads a rewarded video and an interstitial and shows the banner.
//
// Requests never wait: showInterstitial shows the interstitial made last if it has loaded, or
// else starts a new load (a fresh interstitial object) and shows nothing; a shown interstitial
// is not reloaded, so the next request only loads. showRewardVideo does the same with the
// network's one rewarded video. A reward only changes rewardText(); the game grants nothing.
//
// The game asks through requestInterstitial() (or showInterstitial on `instance`, which is
// null while no manager lives). With `isDebug` a test panel of six buttons is drawn in the
// immediate-mode pass. Ad unit identifiers left empty in the scene come from the settings
// "adBannerUnitId", "adInterstitialUnitId", "adRewardedVideoUnitId"; the second network's game
// identifier from "videoAdGameId".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/packages/ads/banner_ad.h"
#include "platform/packages/ads/interstitial_ad.h"
#include "platform/packages/ads/rewarded_video_ad.h"

namespace ravo {

// Cross-promotion channel; every value clears AllCommonUrl when the manager is enabled.
enum class AdChannel { Channel0, Channel1, Channel2 };

class AdManager1 : public Component {
 public:
  // Fields the scene may set; those "read by no operation" are kept for the scene's sake.
  bool forreward = false;             // read by no operation
  std::string AllCommonUrl;           // cross-promotion address; cleared when enabled
  bool IsPortrait = false;            // read by no operation
  bool IsMenuLoaded = false;          // set by OpenMenuScene
  bool Hint = false;                  // read by no operation
  int32_t count = 0;                  // read by no operation
  // Cross-promotion content: large pictures, their picture links and target links; then icons
  // and landscape pictures alike. Nothing fills or reads them.
  std::vector<TextureRef> MgImgList;
  std::vector<std::string> MgImgLinkList, MgLinkToList;
  std::vector<TextureRef> Iconlist;
  std::vector<std::string> IconLinkList, IconToList;
  std::vector<TextureRef> LandList;
  std::vector<std::string> LandLinkList, LandToList;
  static inline Ref<AdManager1> instance;  // the one live manager; null when none
  bool IconLoaded = false;            // read by no operation
  AdChannel channelName = AdChannel::Channel0;
  std::string bannerAdId, interstitialAdId, rewardVideoAdId;  // main network ad units
  bool isDebug = false;               // draw the test panel
  bool isOnTop = false;               // banner at the top of the screen instead of the bottom
  static inline std::shared_ptr<RewardedVideoAd> rewardBasedVideo;  // the network's one instance
  int32_t adscount = 0;               // read by no operation

  void loadRewardVideo();
  void loadInterstitial();
  void showBannerAd();
  void hideBannerAd();
  void showInterstitial();
  void showRewardVideo();
  void onInterstitialEvent();
  void onInterstitialCloseEvent();
  void onRewardedVideoEvent(const Reward& args);
  void onadclosed() {}
  void showBiGPromot() {}
  void showadPromo() {}
  void onBannerEvent() {}
  bool isWifi_OR_Data_Availble() const;  // the device reaches the internet
  // Waits waitTime seconds; then, unless the menu is loaded already, logs and marks it loaded.
  Sequence OpenMenuScene(float waitTime, bool IsFromXml);

  const std::string& rewardText() const { return showRewardedVideoText; }
  static void requestInterstitial();  // showInterstitial on the live manager; nothing when none

  static void describe(TypeBuilder<AdManager1>& t);

 protected:
  void onCreated() override;
  void onEnabled() override;
  void onFirstFrame() override;
  void onImmediateGui() override;

 private:
  AdNetwork* network() const;
  void takeSettings();
  void drawTestPanel();

  bool IsMenuAdOpened = false;        // read by no operation
  std::string showRewardedVideoText = "Show Rewarded Video";
  std::string secondNetworkGameId;    // read by no operation
  static inline std::shared_ptr<BannerAd> bannerView;          // the banner made last
  static inline std::shared_ptr<InterstitialAd> interstitial;  // the interstitial made last
};

}  // namespace ravo
