/*
 * Answers questions about an SDL window by going past SDL to the X11 display and window beneath
 * it. The handles are fetched afresh on each call, so nothing about the window is cached. Xlib
 * keeps one error handler per process: dropParentlessResizeErrors replaces it for good, while
 * windowManagerRunning swaps in its own for a moment and then puts back whatever was there.
 */
#include "app/native_window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cstring>

namespace ravo {

std::string nativeWindowHandle(SDL_Window* window, std::string& error) {
  SDL_SysWMinfo wm;
  // SDL reads this version to learn which layout of the struct the caller was built with, so it
  // must be filled in before the query.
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

namespace {

Display* displayOf(SDL_Window* window, Window* id = nullptr) {
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return nullptr;
  if (id) *id = wm.info.x11.window;
  return wm.info.x11.display;
}

XErrorHandler defaultErrorHandler = nullptr;
bool propertyReadFailed = false;

}  // namespace

void nativeWindowSize(SDL_Window* window, int& width, int& height) {
  // SDL's answer goes in first and stands when the window is not an X11 one or X cannot report its
  // attributes.
  SDL_GetWindowSize(window, &width, &height);
  Window id = 0;
  Display* display = displayOf(window, &id);
  XWindowAttributes attributes;
  if (display && XGetWindowAttributes(display, id, &attributes)) {
    width = attributes.width;
    height = attributes.height;
  }
}

void dropParentlessResizeErrors() {
  // A second installation would get this very handler back as the previous one, and it would then
  // call itself without end.
  if (defaultErrorHandler) return;
  defaultErrorHandler = XSetErrorHandler([](Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_ConfigureWindow && error->resourceid == 0) return 0;
    return defaultErrorHandler(display, error);
  });
}

// A running manager names its check window on the root window, and that window names itself
// the same way (a property left behind by a manager that has gone names a window that is gone).
bool windowManagerRunning(SDL_Window* window) {
  Display* display = displayOf(window);
  if (!display) return false;
  // True asks only for an atom that already exists. If no client has ever created the name on this
  // display, the result is 0 and there is no property to look for.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == 0) return false;
  const auto checkWindowOf = [&](Window w, Window& named) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(display, w, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                                          &data) == Success && type == XA_WINDOW && format == 32 && count == 1;
    // Xlib hands over 32-bit items as longs, which is also the size of a Window, so copying sizeof
    // named takes exactly one item.
    if (found) std::memcpy(&named, data, sizeof named);
    if (data) XFree(data);
    return found;
  };
  // Reading the property of a window that has gone raises BadWindow: trapped for this check.
  XSync(display, False);
  propertyReadFailed = false;
  const XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) {
    propertyReadFailed = true;
    return 0;
  });
  Window named = 0, namedBack = 0;
  // If the root names window 7, window 7 must name 7 as well. The && keeps the second read from
  // using an id that the first did not supply.
  const bool running = checkWindowOf(DefaultRootWindow(display), named) && checkWindowOf(named, namedBack) &&
                       namedBack == named;
  // X errors arrive asynchronously, so the queue is drained while the trap is still in place,
  // before the previous handler returns.
  XSync(display, False);
  XSetErrorHandler(previous);
  return running && !propertyReadFailed;
}

}  // namespace ravo
