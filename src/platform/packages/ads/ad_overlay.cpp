/*
 * Draws the banner strip and the full-screen card as UI objects of the world, and runs the card's
 * countdown, close button and pause. The objects are built at the first show, then hidden and
 * refilled for later cards. While a card is up it holds the world's pause, and update(), called
 * every advance, moves it along by unscaled time. Clicks, a finished video and closing go back to
 * whoever showed the advertisement through the handlers given at the show.
 */
#include "platform/packages/ads/ad_overlay.h"

#include <cmath>
#include <utility>

#include "platform/core/world.h"
#include "platform/packages/outside/address_opener.h"
#include "platform/ui/ui_controls.h"
#include "platform/ui/ui_elements.h"

namespace ravo {

namespace {

constexpr int kSortOrder = kOverImmediateGui;  // above every game canvas and the immediate-mode pass
constexpr float kCloseSizeDp = 48;     // the close button's side
constexpr float kMarginDp = 16;        // the close button's distance from the corner
constexpr Color kCloseColor{0.1f, 0.1f, 0.1f, 0.85f};

// With zero offsets the node covers exactly the part of its parent between the two anchors;
// callers that need a size in pixels set the offsets afterwards.
Object* node(World& world, const char* name, Object* parent, Vec2 anchorMin, Vec2 anchorMax) {
  Object* o = world.createObject(name, parent);
  auto* rect = o->addComponent<UiRect>();
  rect->anchorMin = anchorMin;
  rect->anchorMax = anchorMax;
  rect->offsetMin = {0, 0};
  rect->offsetMax = {0, 0};
  return o;
}

Text* label(World& world, const char* name, Object* parent, Vec2 anchorMin, Vec2 anchorMax, float size) {
  Text* text = node(world, name, parent, anchorMin, anchorMax)->addComponent<Text>();
  text->size = size;
  text->color = Color::black();
  return text;
}

void setText(const Ref<Text>& text, std::string value) {
  if (text) text->text = std::move(value);
}

}  // namespace

AdOverlay::AdOverlay(World& world, const AdNetworkSettings& settings) : world_(world), settings_(settings) {}

// Gives up the pause, so an overlay destroyed with a card up does not leave the world held.
AdOverlay::~AdOverlay() { world_.pause().release(kPauseHolder); }

// A dp is one pixel at 160 dpi; at 320 dpi the 48 dp close button is 96 pixels wide.
float AdOverlay::pixelsPerDp() const { return world_.screen().dpi / 160.0f; }

// Returns at once while root_ is set, so both show methods can call it first. Banner and card are
// left inactive until a show fills them in.
void AdOverlay::build() {
  if (root_) return;
  Object* root = world_.createObject("AdOverlay");
  world_.markSurvivesSceneChange(root);
  auto* canvas = root->addComponent<Canvas>();
  canvas->sortOrder = kSortOrder;
  canvas->matchWidthOrHeight = 0;
  root_ = root;

  Object* banner = node(world_, "Banner", root, {0.5f, 0}, {0.5f, 0});
  banner->addComponent<Image>();
  bannerButton_ = banner->addComponent<Button>();
  // The listener is added once and reads the members when pressed, so it serves whichever card the
  // banner shows then.
  bannerButton_->addClickListener([this] { cardPressed(bannerAddress_, bannerClicked_); });
  bannerText_ = label(world_, "Headline", banner, {0, 0}, {1, 1}, 20);
  bannerTest_ = label(world_, "TestLabel", banner, {0, 0}, {0.3f, 0.4f}, 10);
  banner->setActive(false);
  banner_ = banner;

  Object* full = node(world_, "FullScreen", root, {0, 0}, {1, 1});
  full->addComponent<Image>();
  cardButton_ = full->addComponent<Button>();
  cardButton_->addClickListener([this] { cardPressed(fullAddress_, handlers_.clicked); });
  headline_ = label(world_, "Headline", full, {0.1f, 0.5f}, {0.9f, 0.7f}, 48);
  address_ = label(world_, "Address", full, {0.1f, 0.35f}, {0.9f, 0.45f}, 20);
  countdown_ = label(world_, "Countdown", full, {0.1f, 0.1f}, {0.9f, 0.2f}, 24);
  testLabel_ = label(world_, "TestLabel", full, {0, 0.9f}, {0.3f, 1}, 18);
  Object* close = node(world_, "Close", full, {1, 1}, {1, 1});
  close->addComponent<Image>()->color = kCloseColor;
  closeButton_ = close->addComponent<Button>();
  closeButton_->addClickListener([this] { this->close(); });
  Text* x = label(world_, "Label", close, {0, 0}, {1, 1}, 28);
  x->text = "X";
  x->color = Color::white();
  close_ = close;
  full->setActive(false);
  full_ = full;
}

void AdOverlay::showBanner(int owner, const HouseAd& card, bool onTop, Vec2 sizeDp, bool testMode,
                           std::function<void()> clicked) {
  build();
  // There is one strip: the latest owner takes it over from the one before.
  bannerOwner_ = owner;
  bannerClicked_ = std::move(clicked);
  bannerAddress_ = card.address;
  const Vec2 size = sizeDp * pixelsPerDp();
  auto* rect = banner_->getComponent<UiRect>();
  rect->anchorMin = rect->anchorMax = {0.5f, onTop ? 1.0f : 0.0f};
  // Offsets run from the anchored edge inwards. At 160 dpi a 320 by 50 banner spans x from -160 to
  // 160, and y from -50 to 0 at the top or 0 to 50 at the bottom.
  rect->offsetMin = {-size.x / 2, onTop ? -size.y : 0};
  rect->offsetMax = {size.x / 2, onTop ? 0 : size.y};
  banner_->getComponent<Image>()->color = card.color;
  setText(bannerText_, card.headline);
  bannerText_->size = size.y * 0.4f;
  setText(bannerTest_, testMode ? "Test ad" : "");
  banner_->setActive(true);
}

// Only the present owner can hide the strip: once owner 2 has shown its banner, a late hide from
// owner 1 changes nothing.
void AdOverlay::hideBanner(int owner) {
  if (owner == bannerOwner_ && banner_) banner_->setActive(false);
}

bool AdOverlay::bannerShown() const { return banner_ && banner_->activeSelf(); }

// Refuses with false while another card is up, leaving that card and its handlers as they were;
// the refused handlers are not called.
bool AdOverlay::showFullScreen(FullScreenKind kind, const HouseAd& card, bool testMode, FullScreenHandlers handlers) {
  if (fullScreenShown()) return false;
  build();
  kind_ = kind;
  handlers_ = std::move(handlers);
  fullAddress_ = card.address;
  // Unscaled time, since the card holds the world's pause for as long as it is up.
  shownAt_ = world_.clock().unscaledTime;
  videoDone_ = false;
  full_->getComponent<Image>()->color = card.color;
  setText(headline_, card.headline);
  setText(address_, card.address);
  setText(testLabel_, testMode ? "Test ad" : "");
  setText(countdown_, "");
  const float side = kCloseSizeDp * pixelsPerDp(), margin = kMarginDp * pixelsPerDp();
  auto* rect = close_->getComponent<UiRect>();
  // Measured back from the top right corner: at 160 dpi the button spans -64 to -16 on both axes.
  rect->offsetMin = {-margin - side, -margin - side};
  rect->offsetMax = {-margin, -margin};
  close_->setActive(settings_.closeDelaySeconds <= 0);
  full_->setActive(true);
  world_.pause().hold(kPauseHolder);
  update();
  return true;
}

bool AdOverlay::fullScreenShown() const { return full_ && full_->activeSelf(); }

void AdOverlay::finishVideo() {
  // Moves the start back instead of ending the video here, so update() gives the reward by its
  // usual path. With 30 seconds of video at time 100, the start becomes 70 and nothing is left to
  // count.
  if (fullScreenShown() && kind_ == FullScreenKind::Video) shownAt_ = world_.clock().unscaledTime - settings_.videoSeconds;
  update();
}

void AdOverlay::update() {
  // Follows the screen's width in pixels, because the sizes of banner and close button are worked
  // out in pixels.
  if (root_) root_->getComponent<Canvas>()->referenceWidth = static_cast<float>(world_.screen().width);
  if (!fullScreenShown()) {
    world_.pause().release(kPauseHolder);  // also when something removed the card while it was up
    return;
  }
  const double shownFor = world_.clock().unscaledTime - shownAt_;
  if (shownFor >= settings_.closeDelaySeconds) close_->setActive(true);
  if (kind_ != FullScreenKind::Video || videoDone_) return;
  const double left = settings_.videoSeconds - shownFor;
  if (left > 0) {
    // Rounded up, so 4.2 seconds left reads 5 and the last second reads 1 rather than 0.
    setText(countdown_, "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s");
    return;
  }
  // Set before the handler is called, so the reward is raised once per showing even if update()
  // runs again meanwhile.
  videoDone_ = true;
  setText(countdown_, "Reward earned");
  close_->setActive(true);
  if (handlers_.finished) handlers_.finished();
}

void AdOverlay::close() {
  if (!fullScreenShown()) return;
  full_->setActive(false);
  world_.pause().release(kPauseHolder);
  // The card is hidden, the pause released and handlers_ emptied before closed is raised, so that
  // handler can show another card without its new handlers being wiped. A video closed before its
  // countdown ends drops finished unraised.
  const FullScreenHandlers ended = std::exchange(handlers_, {});
  if (ended.closed) ended.closed();
}

// Reports the click first and then opens the address; without an AddressOpener service the click
// is still reported.
void AdOverlay::cardPressed(const std::string& address, const std::function<void()>& clicked) {
  const std::function<void()> report = clicked;  // the handler may replace what it was copied from
  if (report) report();
  if (AddressOpener* opener = world_.service<AddressOpener>()) opener->open(address);
}

Button* AdOverlay::bannerButton() const { return bannerShown() ? bannerButton_.get() : nullptr; }
Button* AdOverlay::cardButton() const { return fullScreenShown() ? cardButton_.get() : nullptr; }
// Null during the close delay as well as with no card up, which lets callers tell whether closing
// is possible yet.
Button* AdOverlay::closeButton() const { return fullScreenShown() && close_->activeSelf() ? closeButton_.get() : nullptr; }

}  // namespace ravo
