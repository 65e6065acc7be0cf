// The headless host: the whole game with no window and no sound, at a fixed frame time and
// with no real-time waiting, driven by the console. Tests, benchmarks and automated
// play-throughs run here; with the same script, seed and --dt every run is the same.
#pragma once

#include "app/options.h"

namespace ravo {

// Runs until the script ends; returns the process exit code (0 done, 1 a command failed).
int runHeadless(const Options& options);

}  // namespace ravo
