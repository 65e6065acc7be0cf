// Fuzz targets: the game's entry points for outside data, each taking one input as bytes.
//
// Every target returns 0 and must neither crash nor trip a sanitizer on any input; where the
// game promises more (a refused scene leaves the world as it was, a stored value reads back),
// the target checks it and aborts with a message when the promise is broken.
//
//   scene      a scene file (JSON), loaded into a headless game world, run for a few frames
//   animation  an animator controller or clip file (JSON), played on an animated object
//   console    a console script, run by a headless game session for a bounded number of frames
//   picture    a picture file as the picker's loader reads it
//   store      a stored-preferences file opened, written and reopened
//
// The same functions serve libFuzzer (fuzz_main.cpp, clang) and the regression replays that the
// normal test suite runs (fuzz_replay.cpp, any compiler).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ravo::fuzz {

using Target = int (*)(const uint8_t* data, size_t size);

int sceneTarget(const uint8_t* data, size_t size);
int animationTarget(const uint8_t* data, size_t size);
int consoleTarget(const uint8_t* data, size_t size);
int pictureTarget(const uint8_t* data, size_t size);
int storeTarget(const uint8_t* data, size_t size);

Target targetNamed(std::string_view name);  // null when there is no such target

// Stops the run with `what`: the input broke a promise the game makes about it.
[[noreturn]] void broken(const char* target, std::string_view what);

}  // namespace ravo::fuzz
