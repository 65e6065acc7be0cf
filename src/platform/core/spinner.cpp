/*
 * Describes the component for reflection and, while it is spinning, turns its object each frame:
 * 90 deg/s over 0.02 s gives 1.8 degrees.
 */
#include "platform/core/spinner.h"

#include "platform/core/object.h"
#include "platform/core/world.h"

namespace ravo {

void Spinner::describe(TypeBuilder<Spinner>& t) {
  t.field("degreesPerSecond", &Spinner::degreesPerSecond, "deg/s");
  t.field("spinning", &Spinner::spinning);
  t.operation("Reverse", &Spinner::Reverse);
}

void Spinner::Reverse() { degreesPerSecond = -degreesPerSecond; }

void Spinner::onFrame() {
  if (spinning) object().rotate(degreesPerSecond * world().clock().deltaTime);
}

}  // namespace ravo
