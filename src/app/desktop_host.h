// The desktop host: the game in a real window with real frame time.
//
// One SDL window (resizable, F11 for full screen) with OGRE drawing into it; each frame: SDL
// events feed the Input (keys, mouse, fingers, game controllers, tilt), the console script (if
// any) runs, the world runs its frame (the renderer draws in its render step), then the host
// waits as the game asks (target frame rate when vertical sync is off). Closing the window quits.
// Log lines go to stderr (and to the console, with --script).
#pragma once

#include "app/options.h"

namespace ravo {

// Runs until the window closes or the script ends; returns the exit code.
int runDesktop(const Options& options);

}  // namespace ravo
