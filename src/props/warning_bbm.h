// WarningBBM: the low-fuel warning label, toggled every 1.0 s (see Blinker).
#pragma once

#include "props/blinker.h"

namespace ravo {

class WarningBBM : public Blinker {
 public:
  static void describe(TypeBuilder<WarningBBM>& t);

 protected:
  double togglePeriod() const override { return 1.0; }
};

}  // namespace ravo
