// The native id of an SDL window, for a renderer that draws into it. Kept apart because the
// window system's headers (X11) define macros such as None and Status.
#pragma once

#include <string>

struct SDL_Window;

namespace ravo {

// The X11 window number as text; "" with the reason in `error` when there is none.
std::string nativeWindowHandle(SDL_Window* window, std::string& error);

}  // namespace ravo
