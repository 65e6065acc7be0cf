// coinRotate: turns its object about its own vertical axis at 90 degrees per second of game
// time, so markers and pick-ups catch the eye.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class coinRotate : public Component {
 public:
  static void describe(TypeBuilder<coinRotate>&) {}

 protected:
  void onFrame() override;
};

}  // namespace ravo
