// LampuStrobo: a strobe (beacon) lamp, toggled every `interval` seconds (see Blinker). The scene
// gives the interval; a value that is not positive is logged and the lamp toggles only once.
#pragma once

#include "props/blinker.h"

namespace ravo {

class LampuStrobo : public Blinker {
 public:
  float interval = 0;  // s between toggles, > 0; no default: the scene sets it

  static void describe(TypeBuilder<LampuStrobo>& t);

 protected:
  double togglePeriod() const override { return interval; }
  void onFirstFrame() override;
};

}  // namespace ravo
