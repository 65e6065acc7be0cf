/*
 * Adds a timed full turn to the aircraft's bank by driving the path's RollOffset, which the path
 * reads when it computes the bank.
 */
#include "paths/path_barrel_roll.h"

#include "paths/airplane_path.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

namespace ravo {

void PathBarrelRoll::describe(TypeBuilder<PathBarrelRoll>& b) { b.field("rollingSpeed", &PathBarrelRoll::rollingSpeed, "1/s"); }

void PathBarrelRoll::onFirstFrame() { path = object().getComponent<AirplanePath>(); }

void PathBarrelRoll::onFrame() {
  AirplanePath* flight = path.get();
  if (!flight) return;
  if (rolling) {
    t += world().clock().deltaTime * rollingSpeed;
    // At 0.5 rolls per second, half a second gives t = 0.25 and 90 degrees.
    flight->RollOffset = lerp(0, 360, t);
    if (t >= 1) {
      rolling = false;
      // 360 and 0 degrees are the same attitude, so the reset causes no jump.
      flight->RollOffset = 0;
    }
    return;
  }
  const Input* input = world().service<Input>();
  if (input && input->keyPressed("B") && flight->Playing) {
    t = 0;
    rolling = true;  // the first roll step comes in the next frame
  }
}

}  // namespace ravo
