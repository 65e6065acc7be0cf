/*
 * Adds a pull toward level-flight speed to an AirplanePath's own speed each frame, and undoes it
 * when the path reports its end.
 */
#include "paths/path_realistic_speed.h"

#include <cmath>

#include "paths/airplane_path.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace ravo {

void PathRealisticSpeed::describe(TypeBuilder<PathRealisticSpeed>& t) {
  t.field("mass", &PathRealisticSpeed::mass);
  t.field("minSpeed", &PathRealisticSpeed::minSpeed, "m/s");
}

void PathRealisticSpeed::onCreated() {
  // Without the path the listener is never added and `path` stays null, which onFrame and
  // onDestroyed check for.
  path = object().getComponent<AirplanePath>();
  if (!path) {
    logWarning("Place the PathRealisticSpeed on the same object as the AiplanePath script");
    setEnabled(false);
    return;
  }
  // Taken once: a later change to the path's speed doesn't move the level that flight settles back
  // to.
  baseSpeed = path->speed;
  listener_ = path->PathOver.add([this](AirplanePath& sender, const PathOverEventArgs& e) { HandlePathOver(sender, e); });
}

void PathRealisticSpeed::onDestroyed() {
  if (AirplanePath* flight = path.get()) flight->PathOver.remove(listener_);
}

void PathRealisticSpeed::HandlePathOver(AirplanePath& sender, const PathOverEventArgs&) { sender.speed = baseSpeed; }

void PathRealisticSpeed::onFrame() {
  AirplanePath* flight = path.get();
  if (!flight || !flight->Playing) return;
  const float r = flight->speed / baseSpeed;
  const float climb = flight->Velocity().normalized().y;
  // With mass 1 and climb 0.05 the bracket is 0 at r = 0.71: from a base of 100 that is 71, so a
  // `minSpeed` of 90 holds instead.
  const float next = flight->speed + (1 - r * r - 10 * mass * climb) * world().clock().deltaTime;
  // A base speed of 0 makes r infinite: the floor holds then too.
  flight->speed = std::isfinite(next) && next > minSpeed ? next : minSpeed;
}

}  // namespace ravo
