/*
 * Adds its interval to the shared blinker description and checks the value before scheduling.
 */
#include "props/lampu_strobo.h"

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace ravo {

void LampuStrobo::describe(TypeBuilder<LampuStrobo>& t) {
  describeBlinker(t);
  t.field("interval", &LampuStrobo::interval, "s");
}

void LampuStrobo::onFirstFrame() {
  if (interval <= 0)
    logWarning("LampuStrobo on " + world().pathOf(&object()) + ": interval " + std::to_string(interval) +
               " is not positive; the lamp will not blink");
  // Runs for a bad interval too, as the base checks the label and schedules the toggle.
  Blinker::onFirstFrame();
}

}  // namespace ravo
