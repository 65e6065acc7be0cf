/*
 * Takes over the aircraft when its path stops and moves it by simple physics. The path's PathOver
 * event hands over velocity and bank, after which each frame integrates them until the path is
 * playing again.
 */
#include "paths/path_free_fall.h"

#include <algorithm>

#include "paths/airplane_path.h"
#include "platform/core/world.h"

namespace ravo {

namespace {
constexpr float kMaxSpinRate = 360;  // deg/s
}

void PathFreeFall::describe(TypeBuilder<PathFreeFall>& t) {
  t.field("gravity", &PathFreeFall::gravity, "m/s2");
  t.field("drag", &PathFreeFall::drag, "1/s");
  t.field("rollWhenFalling", &PathFreeFall::rollWhenFalling, "deg/s2");
}

void PathFreeFall::onFirstFrame() {
  path = object().getComponent<AirplanePath>();
  // The id is kept because the callback captures this component and must be removed when it is
  // destroyed.
  if (AirplanePath* flight = path.get())
    listener_ = flight->PathOver.add([this](AirplanePath& sender, const PathOverEventArgs& e) { BeginFall(sender, e); });
}

void PathFreeFall::onDestroyed() {
  if (AirplanePath* flight = path.get()) flight->PathOver.remove(listener_);
}

void PathFreeFall::BeginFall(AirplanePath&, const PathOverEventArgs& args) {
  if (args.Deactivated) return;  // the aircraft was hidden
  offsetAngle = args.OffsetRollAngle;
  velocity = args.Velocity;
  rollingSpeed = 0;
  falling = true;
}

void PathFreeFall::onFrame() {
  if (!falling) return;
  if (path && path->Playing) {
    falling = false;  // a restarted path ends the fall
    return;
  }
  fallStep(world().clock().deltaTime);
}

void PathFreeFall::fallStep(float dt) {
  // Gravity and drag balance at gravity / drag, with the defaults 10 / 0.05 = 200 m/s downwards.
  velocity -= (Vec3(0, gravity, 0) + velocity * drag) * dt;
  // From rest at 100 deg/s² the cap is reached after 3.6 seconds; a negative setting spins the
  // other way.
  rollingSpeed = std::clamp(rollingSpeed + dt * rollWhenFalling, -kMaxSpinRate, kMaxSpinRate);
  offsetAngle += dt * rollingSpeed;
  Object* aircraft = path ? path->plane.get() : nullptr;
  if (!aircraft || !velocity.isFinite()) return;
  aircraft->setPositionAndRotation(aircraft->position() + velocity * dt,
                                   Quat::lookRotation(velocity) * Quat::fromAxisAngle(Vec3::forward(), offsetAngle));
}

}  // namespace ravo
