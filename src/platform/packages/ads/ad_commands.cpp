/*
 * Lets the console act on the advertisement now on screen. The handlers reach the overlay through
 * the world's AdNetwork; close and click then send a pointer press through the UI, while finish
 * ends the video directly on the overlay. A command that does not fit what is showing throws
 * std::runtime_error.
 */
#include "platform/packages/ads/ad_commands.h"

#include <stdexcept>

#include "platform/core/world.h"
#include "platform/packages/ads/ad_network.h"
#include "platform/ui/ui_commands.h"
#include "platform/ui/ui_system.h"

namespace ravo {

namespace {

using Json = nlohmann::json;

AdNetwork& networkOf(World& world) {
  AdNetwork* net = world.service<AdNetwork>();
  if (!net) throw std::runtime_error("this world has no advertising network");
  return *net;
}

// Presses at the centre of the button's screen rectangle. The UI is first asked which control lies
// there, since the pointer events carry only a position and would otherwise reach whatever covers
// the button.
Json press(World& world, Button* button, const std::string& what) {
  UiSystem* ui = world.service<UiSystem>();
  if (!ui) throw std::runtime_error("this world has no UI");
  const Vec2 at = button->object().getComponent<UiRect>()->screenRect().center();
  if (ui->controlAt(at) != button) throw std::runtime_error("the " + what + " is covered at its centre");
  ui->pointerDown(kClickCommandPointer, at);
  ui->pointerUp(kClickCommandPointer, at);
  return {{"pressed", what}, {"at", {at.x, at.y}}};
}

Json close(World& world) {
  AdOverlay& overlay = networkOf(world).overlay();
  if (!overlay.fullScreenShown()) throw std::runtime_error("no full-screen advertisement is up");
  Button* button = overlay.closeButton();
  if (!button) throw std::runtime_error("the close button is not shown yet");
  return press(world, button, "close button");
}

Json click(World& world) {
  AdOverlay& overlay = networkOf(world).overlay();
  // The full-screen card comes first, so the banner is pressed only when no card is up.
  if (Button* card = overlay.cardButton()) return press(world, card, "full-screen advertisement");
  if (Button* banner = overlay.bannerButton()) return press(world, banner, "banner");
  throw std::runtime_error("no advertisement is on screen");
}

Json finish(World& world) {
  AdOverlay& overlay = networkOf(world).overlay();
  if (!overlay.videoShown()) throw std::runtime_error("no rewarded video is playing");
  overlay.finishVideo();
  return {{"finished", true}};
}

Json state(World& world) {
  AdOverlay& overlay = networkOf(world).overlay();
  return {{"banner", overlay.bannerShown()}, {"fullScreen", overlay.fullScreenShown()},
          {"closeButton", overlay.closeButton() != nullptr}};
}

}  // namespace

void addAdCommands(CommandTable& commands, World& world) {
  World* w = &world;
  commands.add("ad", "ad [close | click | finish]", [w](const ConsoleArgs& a) -> Json {
    // The count includes the command's own word: 1 is a bare "ad", which reports the state, and
    // a[1] is the action.
    if (a.count() > 2) throw UsageError();
    if (a.count() == 1) return state(*w);
    if (a[1] == "close") return close(*w);
    if (a[1] == "click") return click(*w);
    if (a[1] == "finish") return finish(*w);
    throw UsageError();
  });
}

}  // namespace ravo
