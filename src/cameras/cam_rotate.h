// CamRotate: turns its object about its own vertical axis in short timed steps, for two pairs
// of on-screen buttons (look right, look left).
//
// KeKanan turns 5 degrees to the right per frame for 10 frames (50 degrees), NoKanan turns back
// 5 degrees per frame for up to 10 frames, stopping before a step once the whole degrees of the
// local heading (0..360) read 0; KeKiri and NoKiri are the same to the left. The first step is
// taken in the call; each sequence runs on its own, so quick presses overlap and add up.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class CamRotate : public Component {
 public:
  void KeKanan();  // away to the right
  void NoKanan();  // back from the right
  void KeKiri();   // away to the left
  void NoKiri();   // back from the left

  static void describe(TypeBuilder<CamRotate>& t);

 private:
  // One turn: outward (isLeft true) by `outward` degrees a step, or back by -outward.
  Sequence turn(bool isLeft, float outward);
};

}  // namespace ravo
