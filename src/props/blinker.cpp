/*
 * Inverts the label's own active flag from a repeating scheduled call, whose period comes from the
 * subclass's togglePeriod().
 */
#include "props/blinker.h"

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace ravo {

void Blinker::FlashLabel() {
  if (Object* label = flashing_Label.get()) label->setActive(!label->activeSelf());
}

void Blinker::onFirstFrame() {
  const Object* label = flashing_Label.get();
  // Covers ancestors too; a null label skips this warning, yet the schedule still starts.
  if (label && (label == &object() || object().isChildOf(*label)))
    logWarning(type().name + " on " + world().pathOf(&object()) +
               ": flashing_Label holds the blinker itself; once hidden it stops blinking");
  schedule("FlashLabel", 0, togglePeriod());
}

}  // namespace ravo
