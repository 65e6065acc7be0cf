// OpenDoor: a door leaf turned by on-screen buttons, one small step per frame in its own local
// frame. The first step comes in the frame of the press, each further step one frame later.
//
//   KeKanan()  tilt: 650 steps of -0.1 deg about the local x axis (-65 deg in all)
//   NoKanan()  the tilt's closing form: starts and ends at once, moving nothing (the tilt has no
//              way back)
//   KeKiri()   swing open: 15 steps of -3 deg about the local y axis (-45 deg), whatever the
//              door's angle, so two presses make -90 deg
//   NoKiri()   swing close: up to 15 steps of +3 deg about the local y axis, stopping before any
//              step once the local yaw (0..360, truncated to whole degrees) reads 0
//
// Each press starts a sequence of its own: a press while another runs starts a second one, and
// both turn the door, each by its own steps. rotating() is set as a sequence starts and cleared
// one frame after its last step, by whichever sequence ends first.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class OpenDoor : public Component {
 public:
  void KeKanan();  // button: tilt the door open
  void NoKanan();  // button: the tilt's closing form (does nothing)
  void KeKiri();   // button: swing the door open
  void NoKiri();   // button: swing the door closed

  bool rotating() const { return isRotating; }

  static void describe(TypeBuilder<OpenDoor>& t);

 private:
  Sequence KeKanan(bool isLeft);  // isLeft: the opening form
  Sequence KeKiri(bool isLeft);
  int wholeLocalYaw() const;      // degrees 0..359

  bool isRotating = false;
};

}  // namespace ravo
