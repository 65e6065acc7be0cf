#include "props/blinker.h"

#include "platform/core/object.h"

namespace ravo {

void Blinker::FlashLabel() {
  if (Object* label = flashing_Label.get()) label->setActive(!label->activeSelf());
}

void Blinker::onFirstFrame() { schedule("FlashLabel", 0, togglePeriod()); }

}  // namespace ravo
