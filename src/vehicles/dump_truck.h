// DumpTruck: the dump truck's bed ("Ladle"), its cover and its hydraulic ram, on the truck.
//
// The bed turns while an on-screen button is held: onPointerDownRaceButton / onPointerUpRaceButton
// hold and release raising its angle (Ladleup), TombolNaik / TombolTurun lowering it (Ladledowen),
// by speedRear_Ladle degrees per second on the Euler angle myRotAxis_Ladle picks, kept within
// minValue_Ladle..maxValue_Ladle; held together they cancel at equal speed. While it is worked the
// hydraulic sound (audioSourceLod, playing throughout) is louder and higher (pitch 1.35, volume
// 0.32; at rest 1 and 0.18), also when a limit keeps the bed still. TombolBuka toggles the cover
// control: while on, the cover's target turns by angelFB_cover degrees a frame about the left
// axis, and the cover follows its target at `smooth` per second. After every component's update
// the two ram halves (Piston1, Piston2, both optional) are turned to look at each other, each
// keeping its own up direction, so the ram follows the bed.
//
// The truck drives as a car; this works on its model's transforms only. Without its bed, cover
// or sound it logs what is missing and does nothing.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class AudioSource;

class DumpTruck : public Component {
 public:
  enum class RotAxis_Ladle { XAxis = 0, YAxis = 1, ZAxis = 2 };

  Ref<Object> cover;             // the swinging cover
  float angelFB_cover = 0;       // deg the cover's target turns a frame while the cover control is on
  float smooth = 0.3f;           // cover follow rate, fraction of the remaining turn per second
  Quat tRotation_cover;          // the cover's target local rotation (its rotation at start)
  bool a = true;                 // the cover turns by +angelFB_cover (false: by -angelFB_cover)
  Ref<Object> Piston1;           // optional: one half of the ram
  Ref<Object> Piston2;           // optional: the other half
  Ref<Object> Ladle;             // the bed
  float speedRear_Ladle = 0;     // deg/s
  float minValue_Ladle = 0;      // deg
  float maxValue_Ladle = 0;      // deg
  Vec3 myRotation_Ladle;         // deg, the bed's local Euler angles (read at start)
  RotAxis_Ladle myRotAxis_Ladle = RotAxis_Ladle::XAxis;
  Ref<AudioSource> audioSourceLod;  // hydraulic sound
  bool bakNaik = false;          // the lowering button is held
  bool bakTurun = false;         // the raising button is held
  bool bakBuka = false;          // the cover control is on
  bool isKiri = false;           // toggle state behind bakBuka

  void onPointerDownRaceButton() { bakTurun = true; }
  void onPointerUpRaceButton() { bakTurun = false; }
  void TombolNaik() { bakNaik = true; }
  void TombolTurun() { bakNaik = false; }
  void TombolBuka() { bakBuka = isKiri = !isKiri; }
  void Ladleup() { turnLadle(speedRear_Ladle); }
  void Ladledowen() { turnLadle(-speedRear_Ladle); }
  bool ready() const { return cover && Ladle && audioSourceLod; }

  static void describe(TypeBuilder<DumpTruck>& t);

 protected:
  void onCreated() override;
  void onFirstFrame() override;
  void onFrame() override;
  void onAfterUpdates() override;

 private:
  void turnLadle(float degreesPerSecond);
  void hydraulic(bool working);
};

}  // namespace ravo
