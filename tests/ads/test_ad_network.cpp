/*
 * Tests the advertising package without the manager: reading the house advertisements and the
 * settings, then loading and showing interstitials, banners and rewarded videos. The network tests
 * share one path: create an advertisement on AdWorld's network, subscribe if events matter, load
 * it, run frames past the latency, and look at the overlay. That overlay is shared by the
 * advertisements of a network, with room for one full-screen advertisement and one banner, which
 * is what several tests contend for.
 */
#include "ads/ad_world.h"
#include "platform/packages/ads/banner_ad.h"
#include "platform/packages/ads/interstitial_ad.h"
#include "platform/packages/ads/house_ads.h"
#include "platform/packages/ads/rewarded_video_ad.h"

namespace ravo {
namespace {

using test::AdWorld;

TEST(HouseAds, CardsThatBreakTheRulesAreSkipped) {
  struct Case {
    const char* entry;
    bool kept;
  };
  // A headline that is not empty is required. Colour and address may be left out, but a malformed
  // one drops the whole card: two colour numbers are too few, and an address must be text.
  const Case cases[] = {
      {R"({"headline": "Fine", "color": [0.1, 0.2, 0.3, 0.5], "address": "https://x.example"})", true},
      {R"({"headline": "No colour or address"})", true},
      {R"({"headline": ""})", false},
      {R"({"color": [1, 1, 1]})", false},
      {R"({"headline": "Bad colour", "color": [1, 1]})", false},
      {R"({"headline": "Bad address", "address": 7})", false},
      {R"("just text")", false},
  };
  test::TempContent content;
  for (const Case& c : cases) {
    // Each entry is alone in the list and overwrites the file of the case before, so the count is
    // 1 or 0 for that entry only.
    content.write("houseads.json", std::string(R"({"ads": [)") + c.entry + "]}");
    EXPECT_EQ(readHouseAds(content.root() / "houseads.json").size(), c.kept ? 1u : 0u) << c.entry;
  }
  EXPECT_TRUE(readHouseAds(content.root() / "missing.json").empty());
}

TEST(AdSettings, BadValuesKeepTheDefaultAndNumbersStayInRange) {
  struct Case {
    std::map<std::string, std::string> settings;
    double latency, fillRate, retry;
    bool testMode;
  };
  // Two kinds of bad value differ. Text that is not wholly a number, such as "soon" or "0.5x", and
  // one too large for a double, such as 1e999, give the default. A readable number out of range
  // moves to the nearest limit: a latency of -3 becomes 0, a fill rate of 1.5 becomes 1, and a
  // retry of 0 becomes 1.
  const Case cases[] = {
      {{}, 1, 1, 30, false},
      {{{"adLatencySeconds", "2.5"}, {"adFillRate", "0.25"}, {"adTestMode", "true"}}, 2.5, 0.25, 30, true},
      {{{"adLatencySeconds", "soon"}, {"adFillRate", "1.5"}, {"adTestMode", "yes"}}, 1, 1, 30, false},
      {{{"adLatencySeconds", "-3"}, {"adFillRate", "-1"}, {"adRetrySeconds", "0"}}, 0, 0, 1, false},
      {{{"adLatencySeconds", "1e999"}, {"adFillRate", "0.5x"}}, 1, 1, 30, false},
  };
  for (const Case& c : cases) {
    const AdNetworkSettings s = AdNetworkSettings::read(test::adProject(c.settings));
    EXPECT_DOUBLE_EQ(s.latencySeconds, c.latency);
    EXPECT_DOUBLE_EQ(s.fillRate, c.fillRate);
    EXPECT_DOUBLE_EQ(s.retrySeconds, c.retry);
    EXPECT_EQ(s.testMode, c.testMode);
  }
}

TEST(AdNetwork, AnswersComeInALaterFrameEvenWithoutLatency) {
  AdWorld w(std::map<std::string, std::string>{{"adLatencySeconds", "0"}});
  auto ad = InterstitialAd::create(w.network.get(), "unit-i");
  int loaded = 0;
  ad->onLoaded.subscribe([&] { ++loaded; });
  ad->load(AdRequest::Builder().build());
  // The load must not answer inside its own call, even at zero latency; the event waits for the
  // next frame.
  EXPECT_EQ(loaded, 0);
  w.frames(1);
  EXPECT_EQ(loaded, 1);
  EXPECT_TRUE(ad->isLoaded());
}

TEST(AdNetwork, GoingOfflineDuringALoadFailsIt) {
  AdWorld w;
  auto ad = InterstitialAd::create(w.network.get(), "unit-i");
  std::vector<std::string> failures;
  ad->onFailedToLoad.subscribe([&](const std::string& reason) { failures.push_back(reason); });
  ad->load(AdRequest::Builder().build());
  w.seconds(0.5);
  // The load began online and is half way through its 1 s latency.
  w.online = false;
  w.seconds(0.6);
  // Comparing the whole list also shows that the failure is reported just once.
  EXPECT_EQ(failures, std::vector<std::string>{"offline"});
  EXPECT_FALSE(ad->isLoaded());
}

TEST(AdNetwork, OneFullScreenAdvertisementAtATimeAndARefusedOneStaysLoaded) {
  AdWorld w;
  auto first = InterstitialAd::create(w.network.get(), "unit-i");
  auto second = InterstitialAd::create(w.network.get(), "unit-i");
  first->load(AdRequest::Builder().build());
  second->load(AdRequest::Builder().build());
  w.seconds(1.1);
  first->show();
  second->show();
  // Showing spends an advertisement; the refused one is still there to show later without a new
  // load.
  EXPECT_FALSE(first->isLoaded());
  EXPECT_TRUE(second->isLoaded());
  first.reset();  // dropped while on screen: the player can still close it
  w.seconds(2.1);
  ASSERT_NE(w.network->overlay().closeButton(), nullptr);
  w.network->overlay().closeButton()->Click();
  // No frame runs between the close and this show: the click frees the screen at once.
  second->show();
  EXPECT_TRUE(w.network->overlay().fullScreenShown());
}

TEST(AdNetwork, ADroppedBannerLeavesTheScreenAndANewerOneTakesTheStrip) {
  AdWorld w;
  auto older = BannerAd::create(w.network.get(), "unit-b", AdSize::standardBanner(), AdPosition::Bottom);
  older->load(AdRequest::Builder().build());
  // A banner has no show call here: it appears once its load is answered.
  w.seconds(1.1);
  EXPECT_TRUE(older->isShown());
  auto newer = BannerAd::create(w.network.get(), "unit-b", AdSize::standardBanner(), AdPosition::Top);
  newer->load(AdRequest::Builder().build());
  w.seconds(1.1);
  // The strip holds one banner even when the two ask for different edges, so the newer takes the
  // older's place.
  EXPECT_FALSE(older->isShown());
  EXPECT_TRUE(newer->isShown());
  older.reset();  // no longer on the strip: dropping it leaves the newer one
  EXPECT_TRUE(w.network->overlay().bannerShown());
  newer.reset();
  EXPECT_FALSE(w.network->overlay().bannerShown());
}

TEST(AdNetwork, TheBannerIsTheStandardSizeScaledByTheScreenDensity) {
  AdWorld w;
  w.world.screen() = {1080, 1920, 480};  // 3 pixels per dp
  auto banner = BannerAd::create(w.network.get(), "unit-b", AdSize::standardBanner(), AdPosition::Bottom);
  banner->load(AdRequest::Builder().build());
  w.seconds(1.1);
  const ScreenRect r = w.world.findByPath("/AdOverlay/Banner")->getComponent<UiRect>()->screenRect();
  // The standard banner is 320 x 50 dp, so at 480 / 160 = 3 pixels per dp it is 960 x 150.
  EXPECT_FLOAT_EQ(r.width, 960);
  EXPECT_FLOAT_EQ(r.height, 150);
  EXPECT_FLOAT_EQ(r.y + r.height, 1920);  // on the bottom edge
}

// A full-screen advertisement holds the game's pause while it is up, so its close delay and a
// video's countdown run on real time: they end although game time stands still.
TEST(AdNetwork, AFullScreenAdvertisementPausesTheGameAndCountsRealSeconds) {
  AdWorld w;
  auto video = w.network->rewardedVideo();
  video->load(AdRequest::Builder().build(), "unit-r");
  w.seconds(1.1);
  int rewards = 0;
  video->onRewarded.subscribe([&](const Reward&) { ++rewards; });
  video->show();
  EXPECT_TRUE(w.world.pause().isHeldBy(AdOverlay::kPauseHolder));
  // Taken after the pause has begun, so the clock must read exactly this value until the close.
  const double gameTime = w.world.clock().time;
  w.seconds(2.1);
  EXPECT_NE(w.network->overlay().closeButton(), nullptr);  // the 2 s delay, in real seconds
  EXPECT_EQ(rewards, 0);
  // Brings the total to 5.1 s, just past the video's end.
  w.seconds(3);
  EXPECT_EQ(rewards, 1);                                     // watched to the end after 5 s
  EXPECT_EQ(w.world.clock().time, gameTime);
  w.network->overlay().closeButton()->Click();
  EXPECT_FALSE(w.world.pause().isPaused());
  w.seconds(0.5);
  // 30 frames of 1/60 s; the tolerance is a little more than one frame.
  EXPECT_NEAR(w.world.clock().time, gameTime + 0.5, 0.02);
}

}  // namespace
}  // namespace ravo
