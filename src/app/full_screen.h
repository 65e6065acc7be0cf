// Full screen for the desktop host's window (F11), with or without a window manager.
//
// With a window manager that takes full-screen requests, the window asks it (SDL's desktop full
// screen). Without one nothing answers that request: SDL would then report the display's size
// while the window keeps its own, and the game would lay its UI out for a screen it does not
// have. So the window makes itself borderless and covers its display by itself, and takes its
// border, place and size back when full screen ends.
#pragma once

#include <SDL.h>

namespace ravo {

class FullScreenSwitch {
 public:
  explicit FullScreenSwitch(SDL_Window* window) : window_(window) {}
  void toggle();                                  // full screen on or off
  bool isFullScreen() const { return on_; }

 private:
  SDL_Window* window_;
  bool on_ = false;
  bool byHand_ = false;   // on without a window manager: the window covers the display itself
  SDL_Rect windowed_{};   // place and size to go back to, pixels
};

}  // namespace ravo
