/*
 * Holds the main network's rewarded video, interstitial and banner in pointers shared by the whole
 * class, while the ad unit identifiers belong to the single manager object. Creation settles which
 * manager is live and completes its identifiers; the first frame then uses them to start the
 * loads. After that, calls from buttons, the test panel or the static request either show what has
 * loaded or begin another load. The handlers given to the ads keep a Ref to the manager and test
 * it before calling back, because an ad can outlive the manager that subscribed.
 */
#include "ads/ad_manager1.h"

#include <charconv>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/immediate_gui.h"

namespace ravo {

namespace {

// The shortest decimal text that reads back as the same number ("10", "2.5").
std::string decimal(double value) {
  // The longest text to_chars gives for a double is 24 characters, as in -1.7976931348623157e+308,
  // so 32 leave room and the error code needs no look. No terminating zero is written, so the
  // string is built from the range up to the end pointer.
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

}  // namespace

void AdManager1::describe(TypeBuilder<AdManager1>& t) {
  t.field("forreward", &AdManager1::forreward)
      .field("AllCommonUrl", &AdManager1::AllCommonUrl)
      .field("IsPortrait", &AdManager1::IsPortrait)
      .field("IsMenuLoaded", &AdManager1::IsMenuLoaded)
      .field("Hint", &AdManager1::Hint)
      .field("count", &AdManager1::count)
      .field("MgImgList", &AdManager1::MgImgList)
      .field("MgImgLinkList", &AdManager1::MgImgLinkList)
      .field("MgLinkToList", &AdManager1::MgLinkToList)
      .field("Iconlist", &AdManager1::Iconlist)
      .field("IconLinkList", &AdManager1::IconLinkList)
      .field("IconToList", &AdManager1::IconToList)
      .field("LandList", &AdManager1::LandList)
      .field("LandLinkList", &AdManager1::LandLinkList)
      .field("LandToList", &AdManager1::LandToList)
      .field("IconLoaded", &AdManager1::IconLoaded)
      .field("channelName", &AdManager1::channelName)
      .field("bannerAdId", &AdManager1::bannerAdId)
      .field("interstitialAdId", &AdManager1::interstitialAdId)
      .field("rewardVideoAdId", &AdManager1::rewardVideoAdId)
      .field("isDebug", &AdManager1::isDebug)
      .field("isOnTop", &AdManager1::isOnTop)
      .field("adscount", &AdManager1::adscount);
  t.operation("loadRewardVideo", &AdManager1::loadRewardVideo)
      .operation("loadInterstitial", &AdManager1::loadInterstitial)
      .operation("showBannerAd", &AdManager1::showBannerAd)
      .operation("hideBannerAd", &AdManager1::hideBannerAd)
      .operation("showInterstitial", &AdManager1::showInterstitial)
      .operation("showRewardVideo", &AdManager1::showRewardVideo)
      .operation("onInterstitialEvent", &AdManager1::onInterstitialEvent)
      .operation("onInterstitialCloseEvent", &AdManager1::onInterstitialCloseEvent)
      .operation("onadclosed", &AdManager1::onadclosed)
      .operation("showBiGPromot", &AdManager1::showBiGPromot)
      .operation("showadPromo", &AdManager1::showadPromo)
      .operation("onBannerEvent", &AdManager1::onBannerEvent);
}

AdNetwork* AdManager1::network() const { return world().service<AdNetwork>(); }

// Identifiers typed into the scene win, since a setting is taken just where the field is still
// empty. The second network's identifier has no scene field and is simply overwritten.
void AdManager1::takeSettings() {
  const ProjectSettings& project = world().project();
  auto fill = [&](std::string& field, const char* key) {
    if (field.empty()) field = project.setting(key);
  };
  fill(bannerAdId, "adBannerUnitId");
  fill(interstitialAdId, "adInterstitialUnitId");
  fill(rewardVideoAdId, "adRewardedVideoUnitId");
  secondNetworkGameId = project.setting("videoAdGameId");
}

// The return comes before the object is marked and before instance is set, so a duplicate leaves
// the live manager's state untouched. An instance that is already destroyed, though still
// referenced, gives way to the new manager.
void AdManager1::onCreated() {
  if (instance && instance.get() != this && !instance->isDestroyed()) {
    world().destroy(&object());
    return;
  }
  world().markSurvivesSceneChange(&object());
  instance = this;
  takeSettings();
}

void AdManager1::onEnabled() {
  switch (channelName) {
    case AdChannel::Channel0:
    case AdChannel::Channel1:
    case AdChannel::Channel2: AllCommonUrl.clear(); break;
  }
}

void AdManager1::onFirstFrame() {
  object().setName("AdManager1");
  // Must come before the subscriptions below, because it is what sets rewardBasedVideo.
  loadRewardVideo();
  loadInterstitial();
  showBannerAd();
  // The rewarded video outlives any one manager: its handlers reach this one only while it lives.
  Ref<AdManager1> self = this;
  rewardBasedVideo->onRewarded.subscribe([self](const Reward& reward) {
    if (self) self->onRewardedVideoEvent(reward);
  });
  rewardBasedVideo->onClosed.subscribe([self] {
    if (self) self->onadclosed();
  });
}

// Later calls fetch the network's one instance again and load into it, so the handlers subscribed
// in the first frame still apply after a reload.
void AdManager1::loadRewardVideo() {
  rewardBasedVideo = RewardedVideoAd::instance(world());
  rewardBasedVideo->load(AdRequest::Builder().build(), rewardVideoAdId);
}

// Makes a new ad object for each load. Handlers belong to one ad object, so they are attached here
// rather than once in the first frame.
void AdManager1::loadInterstitial() {
  interstitial = InterstitialAd::create(network(), interstitialAdId);
  interstitial->load(AdRequest::Builder().build());
  Ref<AdManager1> self = this;
  interstitial->onOpening.subscribe([self] {
    if (self) self->onInterstitialEvent();
  });
  interstitial->onClosed.subscribe([self] {
    if (self) self->onInterstitialCloseEvent();
  });
}

// Reads isOnTop at the moment of the call: a change made later shows up when the next banner is
// created. After hideBannerAd() this makes another banner instead of revealing the hidden one.
void AdManager1::showBannerAd() {
  bannerView = BannerAd::create(network(), bannerAdId, AdSize::standardBanner(),
                                isOnTop ? AdPosition::Top : AdPosition::Bottom);
  bannerView->load(AdRequest::Builder().build());
}

void AdManager1::hideBannerAd() {
  if (bannerView) bannerView->hide();
}

// A null pointer counts as not loaded, so a call before any load starts one.
void AdManager1::showInterstitial() {
  if (interstitial && interstitial->isLoaded()) interstitial->show();
  else loadInterstitial();
}

void AdManager1::showRewardVideo() {
  if (rewardBasedVideo && rewardBasedVideo->isLoaded()) rewardBasedVideo->show();
  else loadRewardVideo();
}

void AdManager1::onInterstitialEvent() { logInfo("OnAdLoaded event received."); }

void AdManager1::onInterstitialCloseEvent() { logInfo("OnAdLoaded event received."); }

// An amount of 10 and the type "coins" give "Rewarded Video Reward: 10 coins".
void AdManager1::onRewardedVideoEvent(const Reward& args) {
  showRewardedVideoText = "Rewarded Video Reward: " + decimal(args.amount) + " " + args.type;
}

// Without an ad network service in the world the answer is false.
bool AdManager1::isWifi_OR_Data_Availble() const {
  const AdNetwork* net = network();
  return net && net->online();
}

Sequence AdManager1::OpenMenuScene(float waitTime, bool IsFromXml) {
  co_await waitSeconds(waitTime);
  // Tested after the wait, not before it: of two sequences waiting 2 and 5 seconds, the first logs
  // and sets the flag, and the second finds it set and ends silently.
  if (IsMenuLoaded) co_return;
  logInfo(std::string("-------- CallToOpenMenuScene IsFromXml=") + (IsFromXml ? "True" : "False"));
  cancelScheduled("OpenMenuScene");
  IsMenuLoaded = true;
}

void AdManager1::requestInterstitial() {
  if (instance && !instance->isDestroyed()) instance->showInterstitial();
}

void AdManager1::onImmediateGui() {
  if (isDebug) drawTestPanel();
}

// The table pairs each button with a pointer to a member function, which the loop calls on this
// manager when gui->button() reports a press. A new button needs just one more row. Without an
// immediate-mode service nothing is drawn.
void AdManager1::drawTestPanel() {
  ImmediateGui* gui = world().service<ImmediateGui>();
  if (!gui) return;
  struct Entry {
    float x, y;
    const char* label;
    void (AdManager1::*press)();
  };
  static constexpr Entry kPanel[] = {
      {20, 0, "Load Full", &AdManager1::loadInterstitial},   {20, 80, "Load Video", &AdManager1::loadRewardVideo},
      {20, 160, "Show Banner", &AdManager1::showBannerAd},   {200, 0, "Show Full", &AdManager1::showInterstitial},
      {200, 80, "Show Video", &AdManager1::showRewardVideo}, {200, 160, "Hide Banner", &AdManager1::hideBannerAd},
  };
  for (const Entry& e : kPanel)
    if (gui->button({e.x, e.y, 100, 60}, e.label)) (this->*e.press)();
}

}  // namespace ravo
