// Blinking: a blinking label, toggled every 0.5 s (see Blinker).
#pragma once

#include "props/blinker.h"

namespace ravo {

class Blinking : public Blinker {
 public:
  static void describe(TypeBuilder<Blinking>& t);

 protected:
  double togglePeriod() const override { return 0.5; }
};

}  // namespace ravo
