/*
 * Drives the advertising manager through small JSON scenes and checks what comes out: the reward
 * text, the log, the overlay and which manager object remains. Each test builds its own AdWorld,
 * loads a scene and runs frames; those that need an advertisement first wait 1.1 s, just past the
 * default 1 s latency. The manager is reached through its static instance, which is set only once
 * a scene has brought one in.
 */
#include "ads/ad_manager1.h"
#include "ads/ad_world.h"

namespace ravo {
namespace {

using test::AdWorld;

constexpr const char* kMenu = R"([{"name": "Ads", "components": [{"type": "AdManager1"}]}])";

AdManager1* manager() { return AdManager1::instance.get(); }

TEST(AdManager, AVideoWatchedToTheEndSetsTheRewardTextAndOneClosedEarlyDoesNot) {
  AdWorld w;
  w.load("Menu", kMenu);
  w.seconds(1.1);
  AdManager1* m = manager();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->rewardText(), "Show Rewarded Video");
  // The close button comes after 2 s and the reward after 5 s, so closing at 2.1 s leaves the text
  // as it was.
  m->showRewardVideo();
  w.seconds(2.1);
  ASSERT_TRUE(w.network->overlay().closeButton());
  w.network->overlay().closeButton()->Click();  // before the countdown ran out
  EXPECT_EQ(m->rewardText(), "Show Rewarded Video");

  m->showRewardVideo();  // spent: this only loads
  EXPECT_FALSE(w.network->overlay().fullScreenShown());
  w.seconds(1.1);
  m->showRewardVideo();
  w.seconds(5.1);
  EXPECT_EQ(m->rewardText(), "Rewarded Video Reward: 2.5 coins");
}

TEST(AdManager, ASecondManagerDestroysItsObjectAndTheFirstSurvivesSceneChanges) {
  AdWorld w;
  w.load("Menu", R"([{"name": "Ads", "components": [{"type": "AdManager1"}]},
                     {"name": "Ads2", "components": [{"type": "AdManager1"}]}])");
  w.frames(1);
  EXPECT_EQ(w.world.findByPath("/Ads2"), nullptr);
  AdManager1* first = manager();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->object().name(), "AdManager1");
  // This scene has no manager of its own, so the one found afterwards must be the first, kept
  // across the load.
  w.load("Play", "[]");
  w.frames(1);
  EXPECT_EQ(manager(), first);
  EXPECT_EQ(w.world.findByPath("/AdManager1"), &first->object());
}

TEST(AdManager, OpenMenuSceneMarksTheMenuLoadedOnceAfterItsWait) {
  AdWorld w;
  w.load("Menu", kMenu);
  w.frames(1);
  AdManager1* m = manager();
  m->startSequence(m->OpenMenuScene(0.5f, true));
  w.seconds(0.4);
  EXPECT_FALSE(m->IsMenuLoaded);
  w.seconds(0.2);
  EXPECT_TRUE(m->IsMenuLoaded);
  // The menu is already marked loaded, so this call logs nothing; two frames give its zero wait
  // time to end.
  m->startSequence(m->OpenMenuScene(0, false));
  w.frames(2);
  EXPECT_EQ(w.logged("-------- CallToOpenMenuScene IsFromXml=True"), 1);
  EXPECT_EQ(w.logged("-------- CallToOpenMenuScene IsFromXml=False"), 0);
}

TEST(AdManager, AdvertisementsOutlivingTheirManagerNoLongerReachIt) {
  AdWorld w;
  w.load("Menu", kMenu);
  w.seconds(1.1);
  AdManager1::requestInterstitial();
  EXPECT_EQ(w.logged("OnAdLoaded event received."), 1);  // opening
  w.world.destroy(&manager()->object());
  w.frames(1);
  EXPECT_EQ(AdManager1::instance.get(), nullptr);
  AdManager1::requestInterstitial();  // no manager: nothing happens
  // The advertisement stays up without its manager, and its close button still needs 2 s to
  // appear.
  w.seconds(2.1);
  w.network->overlay().closeButton()->Click();
  EXPECT_EQ(w.logged("OnAdLoaded event received."), 1);  // the close reached nobody
  EXPECT_FALSE(w.network->overlay().fullScreenShown());
}

TEST(AdManager, WithoutANetworkNothingLoadsAndRequestsAreHarmless) {
  AdWorld w({}, false);
  w.load("Menu", R"([{"name": "Ads", "components": [{"type": "AdManager1", "isDebug": true}]}])");
  w.seconds(1.1);
  AdManager1* m = manager();
  m->showInterstitial();
  m->showRewardVideo();
  m->hideBannerAd();
  w.frames(1);
  EXPECT_EQ(w.ui->gui().lastFrame().size(), 6u);  // the test panel still draws
  EXPECT_EQ(w.logged("OnAdLoaded event received."), 0);
}

}  // namespace
}  // namespace ravo
