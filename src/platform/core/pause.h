// GamePause: the game held still while the player looks at something else (a pause panel, a
// full-screen advertisement), with the UI going on. One per world: World::pause().
//
// While anyone holds it, game time stands still (FrameClock::timeScale 0, so deltaTime is 0):
//   - no physics steps: bodies, vehicles and what input adapters write to them stand still;
//   - per-frame handlers still run, with deltaTime 0: whatever counts game time (the sky clock,
//     lock-outs, timers) stands still;
//   - timed sequences waiting game seconds (waitSeconds), scheduled calls and delayed destroys
//     wait; animators stand still.
// What goes on: input, the UI and its pointer routing, the immediate-mode pass and rendering;
// sequences waiting for the next frame, the end of the frame or real seconds (waitRealSeconds);
// UI animations such as fades, which step by FrameClock::uiDeltaTime.
//
// Holders are named: the game goes on when the last one lets go. Holding again under a name
// already holding changes nothing, and one release lets go of it. The time scale in force at the
// first hold comes back after the last release; set no time scale while paused.
//
//   world.pause().hold("advertisement");     // a full-screen advertisement opens
//   world.pause().release("advertisement");  // ... and closes
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ravo {

struct FrameClock;

class GamePause {
 public:
  explicit GamePause(FrameClock& clock) : clock_(clock) {}
  GamePause(const GamePause&) = delete;
  GamePause& operator=(const GamePause&) = delete;

  void hold(std::string_view holder);       // game time stops (if it runs) until every holder lets go
  void release(std::string_view holder);    // a name that holds nothing is ignored
  bool isPaused() const { return !holders_.empty(); }
  bool isHeldBy(std::string_view holder) const;
  const std::vector<std::string>& holders() const { return holders_; }  // in the order they took hold

 private:
  FrameClock& clock_;
  std::vector<std::string> holders_;
  float resumeTimeScale_ = 1;  // the time scale before the first hold
};

}  // namespace ravo
