/*
 * Switches an SDL window between its windowed place and its whole display. The route is chosen on
 * the way in and kept in byHand_, so leaving undoes what entering did even if a window manager has
 * started or stopped since.
 */
#include "app/full_screen.h"

#include "app/native_window.h"
#include "platform/core/log.h"

namespace ravo {

void FullScreenSwitch::toggle() {
  if (!on_) {
    byHand_ = !windowManagerRunning(window_);
    if (byHand_) {
      SDL_Rect display{};
      if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &display) != 0) {
        logWarning(std::string("full screen: no display size (") + SDL_GetError() + ")");
        // on_ is still false here, so the next toggle tries to enter again.
        return;
      }
      // Saved before the border and size change; afterwards SDL would report the covering
      // rectangle.
      SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
      SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
      SDL_SetWindowBordered(window_, SDL_FALSE);
      SDL_SetWindowPosition(window_, display.x, display.y);
      SDL_SetWindowSize(window_, display.w, display.h);
      SDL_RaiseWindow(window_);
      logInfo("full screen: no window manager, the window covers the display");
    } else {
      SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
      logInfo("full screen: asked of the window manager");
    }
    on_ = true;
    return;
  }
  if (byHand_) {
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  } else {
    SDL_SetWindowFullscreen(window_, 0);
  }
  on_ = false;
}

}  // namespace ravo
