// SkyClock: the scene's game clock and the light of its sky.
//
// One per scene: the first live SkyClock, in creation order, is the scene's sky (SkyClock::of);
// another one logs a warning and switches itself off. The clock holds an hour (0..23) and the minutes into
// it, and runs at `dayLengthSeconds` of game time per game day (game time: scaled by the time
// scale, so headless runs are deterministic). Code and the console set the time by writing `hour`
// and `minute`; values out of range are wrapped into the day at the next frame. With
// `startAtLocalTime` the clock starts at the machine's local time when the scene starts.
//
// Every frame, after the clock has moved, it lights the scene: the `sun` light's rotation, colour
// and intensity, and the `camera`'s clear colour. The sun rises on the -z horizon at 06:00, stands
// overhead at 12:00 and sets on the +z horizon at 18:00; below the horizon the same light shines
// faintly from the other side (the moon). The sky colour runs night -> dusk -> day as the sun
// climbs within `twilightHeight` of the horizon, and back at evening.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflection.h"

namespace ravo {

class Camera;
class Light;
class World;

// What the sky looks like at one time of day.
struct SkyLighting {
  Quat lightRotation;   // of the sun light's object: it shines along its +z
  Color lightColor;
  float lightIntensity = 0;
  Color skyColor;       // the camera's clear colour
};

class SkyClock : public Component {
 public:
  int hour = 12;                   // 0..23
  float minute = 0;                // 0..<60 into the hour
  float dayLengthSeconds = 1440;   // game seconds per game day; <= 0 stops the clock
  bool startAtLocalTime = false;   // at scene start, set the clock from the machine's local time
  Ref<Light> sun;                  // directional; "" = the first directional light in the scene
  Ref<Camera> camera;              // "" = the camera on the object tagged "MainCamera"
  Color dayColor{0.35f, 0.55f, 0.85f, 1};   // sky with the sun well up
  Color duskColor{0.85f, 0.45f, 0.25f, 1};  // sky (and sunlight) at the horizon
  Color nightColor{0.02f, 0.03f, 0.08f, 1}; // sky with the sun well down
  float sunIntensity = 1;          // light multiplier with the sun well up
  float moonIntensity = 0.08f;     // light multiplier with the sun well down
  float twilightHeight = 0.25f;    // sine of the sun's elevation over which colours blend, > 0

  // The scene's sky: the first live SkyClock; null when the scene has none.
  static SkyClock* of(const World& world);
  double hours() const;                         // time of day, 0..<24
  SkyLighting lighting() const;                 // the sky at the current time
  // For a component that shows something by the hour (a street lamp) and took itself off the
  // frame pass (Component::idleFrames) after reading `hour`: it is woken once, in this clock's
  // onFrame, as soon as the clock shows another hour than the one it last moved to, or when the
  // clock is switched off. Woken at once when `hour` was written since (so not what it moved
  // to) or the clock is not running.
  void wakeAtNewHour(Component& idle);

  static void describe(TypeBuilder<SkyClock>& t);

 protected:
  void onFirstFrame() override;
  void onFrame() override;
  void onDisabled() override;

 private:
  void setHours(double hours);  // wraps into 0..<24
  void findLightAndCamera();
  void applyLighting() const;
  void wakeWaiting();

  int movedToHour_ = -1;               // the hour onFrame last left the clock at; -1 before
  std::vector<Ref<Component>> waiting_;  // see wakeAtNewHour
};

}  // namespace ravo
