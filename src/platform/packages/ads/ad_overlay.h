// AdOverlay: the advertisements on screen, drawn with the retained UI on a canvas of their own
// above every game canvas, which survives scene changes (a network's views outlive scenes).
//
//   /AdOverlay                  Canvas (one screen pixel per reference pixel)
//     Banner                    the strip: card colour, headline; a press opens the address
//     FullScreen                the card over the whole screen; a press opens the address
//       Headline, Address, Countdown (videos), TestLabel (test mode)
//       Close                   the close button, shown closeDelaySeconds after the card
//
// One banner is shown at a time: a newer banner takes the strip. One full-screen card is shown
// at a time; showing another while one is up is refused. A video counts down videoSeconds, then
// reports that it was watched to the end; closing it earlier ends it without that report.
//
// While a full-screen card is up the game is paused (World::pause(), holder "advertisement"):
// no physics, no input to the vehicle, game time and its timers stand still, while the UI,
// fades and UI sequences go on (a fade that asked for the card still loads its scene). The
// game goes on where it was when the card closes. So the close delay and a video's countdown
// count real seconds. The objects are made when first needed and made again if something
// removed them.
#pragma once

#include <functional>
#include <string>

#include "platform/core/ref.h"
#include "platform/packages/ads/ad_settings.h"
#include "platform/packages/ads/house_ads.h"

namespace ravo {

class Button;
class Object;
class Text;
class World;

enum class FullScreenKind { Interstitial, Video };

struct FullScreenHandlers {
  std::function<void()> closed;     // the player closed it
  std::function<void()> finished;   // videos: watched to the end
  std::function<void()> clicked;    // the player pressed the card
};

class AdOverlay {
 public:
  AdOverlay(World& world, const AdNetworkSettings& settings);
  ~AdOverlay();
  AdOverlay(const AdOverlay&) = delete;
  AdOverlay& operator=(const AdOverlay&) = delete;

  static constexpr const char* kPauseHolder = "advertisement";  // its name among the pause's holders

  // ========================================================================== banner
  // sizeDp in density-independent pixels (320 x 50 standard), scaled by the screen's dpi / 160.
  void showBanner(int owner, const HouseAd& card, bool onTop, Vec2 sizeDp, bool testMode, std::function<void()> clicked);
  void hideBanner(int owner);       // nothing unless that owner's banner has the strip
  bool bannerShown() const;
  bool bannerShown(int owner) const { return bannerShown() && owner == bannerOwner_; }

  // ========================================================================== full screen
  bool showFullScreen(FullScreenKind kind, const HouseAd& card, bool testMode, FullScreenHandlers handlers);
  bool fullScreenShown() const;
  bool videoShown() const { return fullScreenShown() && kind_ == FullScreenKind::Video && !videoDone_; }
  void finishVideo();               // the countdown ends now (the player watched it through)

  // The buttons a player can press now; null when not on screen.
  Button* bannerButton() const;
  Button* cardButton() const;
  Button* closeButton() const;      // null until its delay has passed

  void update();                    // close button, countdown; once per frame

 private:
  void build();
  void close();
  void cardPressed(const std::string& address, const std::function<void()>& clicked);
  float pixelsPerDp() const;

  World& world_;
  const AdNetworkSettings& settings_;
  Ref<Object> root_, banner_, full_, close_;
  Ref<Text> bannerText_, headline_, address_, countdown_, testLabel_, bannerTest_;
  Ref<Button> bannerButton_, cardButton_, closeButton_;
  int bannerOwner_ = 0;
  std::function<void()> bannerClicked_;
  std::string bannerAddress_;
  // The full-screen card shown, if any.
  FullScreenKind kind_ = FullScreenKind::Interstitial;
  FullScreenHandlers handlers_;
  std::string fullAddress_;
  double shownAt_ = 0;              // real time (FrameClock::unscaledTime)
  bool videoDone_ = false;
};

}  // namespace ravo
