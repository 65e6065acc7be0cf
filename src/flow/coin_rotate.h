// coinRotate: turns its object about its own vertical axis at 90 degrees per second of game
// time, so markers and pick-ups catch the eye. The frame's turn is worked out again only when
// the frame's length changes.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class coinRotate : public Component {
 public:
  static void describe(TypeBuilder<coinRotate>&) {}

 protected:
  void onFrame() override;

 private:
  float turnDegrees_ = 0;                   // the turn of the last frame, degrees about y
  Quat turn_ = Quat::fromEuler({0, 0, 0});  // as a rotation
};

}  // namespace ravo
