#include "app/native_window.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace ravo {

std::string nativeWindowHandle(SDL_Window* window, std::string& error) {
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (!SDL_GetWindowWMInfo(window, &wm)) {
    error = SDL_GetError();
    return {};
  }
  if (wm.subsystem != SDL_SYSWM_X11) {
    error = "only X11 windows are supported (run under X or XWayland)";
    return {};
  }
  return std::to_string(wm.info.x11.window);
}

}  // namespace ravo
