// Blinker: what every blinking lamp and label shares. Before its first frame it schedules
// FlashLabel at once and then every togglePeriod() seconds; FlashLabel inverts the active state
// of `flashing_Label`. So the object first changes state in the blinker's first frame and then
// once per period: lit for one period, dark for the next. The blinker has no switch of its own:
// it blinks while its own object is active (scheduled calls are skipped while it is hidden), so
// it belongs beside or above the object it blinks, never on it or below it (logged at start).
//
// The blinkers are LampuReting, Blinking, WarningBBM and LampuStrobo; they differ only in period.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class Object;

class Blinker : public Component {
 public:
  Ref<Object> flashing_Label;  // the object made to blink

  void FlashLabel();  // shows the object if hidden, hides it if shown

 protected:
  virtual double togglePeriod() const = 0;  // seconds between two toggles
  void onFirstFrame() override;

  // The fields and operations every blinker type registers.
  template <class T>
  static void describeBlinker(TypeBuilder<T>& t) {
    t.field("flashing_Label", static_cast<Ref<Object> T::*>(&Blinker::flashing_Label));
    t.operation("FlashLabel", static_cast<void (T::*)()>(&Blinker::FlashLabel));
  }
};

}  // namespace ravo
