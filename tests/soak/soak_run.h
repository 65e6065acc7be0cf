// A soak run: the whole game, headless and as fast as it runs, played at random from a seed.
//
// Each frame the player may tap a visible control (a press held for a few frames), steer,
// tilt, change the camera view, pick a picture (a good one, a bad one, or cancel) when the
// chooser is open, or take a screenshot (headless: "no renderer"); every few seconds of game
// time the scene changes between "GameMenu" (a city route or play) and "GamePlay" (back to
// the menu). After every frame it checks that no transform holds a NaN or infinity, that the
// object count stays under a bound and comes back down in the menu, and that exactly one
// AdManager1 exists. At the end it closes the game and opens its store again: it must hold
// exactly the values the game wrote (every write is followed through the store's listener).
//
// The same seed, length and pictures give the same run, so a failure is replayed from its seed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace ravo::soak {

struct SoakSettings {
  uint32_t seed = 1;
  double gameSeconds = 120;          // of game time, at 60 frames a game second
  std::filesystem::path dataFolder;  // emptied first: the run starts on a fresh store
  std::filesystem::path picturesFolder;  // holds Camera/paint.png, cut.jpg, notes.png
  size_t maxObjects = 20000;         // more than this at any frame is a runaway (the city holds ~5,000)
};

struct SoakResult {
  std::string failure;               // "" when every check held
  uint64_t frames = 0;
  int sceneChanges = 0;
  int taps = 0;
  int picks = 0;
  int storeWrites = 0;
  size_t mostObjects = 0;
};

SoakResult runSoak(const SoakSettings& settings);

}  // namespace ravo::soak
