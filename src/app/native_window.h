// The native id of an SDL window, for a renderer that draws into it. Kept apart because the
// window system's headers (X11) define macros such as None and Status.
#pragma once

#include <string>

struct SDL_Window;

namespace ravo {

// The X11 window number as text; "" with the reason in `error` when there is none.
std::string nativeWindowHandle(SDL_Window* window, std::string& error);

// The window's size as the window system has it, pixels. SDL's own idea can be wrong: after a
// full-screen request that no window manager answered it reports the display's size.
void nativeWindowSize(SDL_Window* window, int& width, int& height);

// OGRE 1.12's GLX window, drawing into a window it did not make, answers a resize by also
// configuring the parent window it would have made, which is none (window 0): X reports
// BadWindow, and Xlib's default handler ends the process. This handler drops exactly that error
// and leaves every other one to the default. Installed once, for the whole process.
void dropParentlessResizeErrors();

// Whether a window manager that takes full-screen requests (the desktop conventions, EWMH) runs
// on the window's display. Asked afresh each call: one may start or stop while the game runs.
bool windowManagerRunning(SDL_Window* window);

}  // namespace ravo
