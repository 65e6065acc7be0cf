// LampuReting: a turn-indicator lamp, toggled every 0.2 s (see Blinker).
#pragma once

#include "props/blinker.h"

namespace ravo {

class LampuReting : public Blinker {
 public:
  static void describe(TypeBuilder<LampuReting>& t);

 protected:
  double togglePeriod() const override { return 0.2; }
};

}  // namespace ravo
