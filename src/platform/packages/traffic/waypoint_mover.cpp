/*
 * Each frame steps the object straight toward its target point; on arrival it snaps there, picks
 * the next index and starts the pause. Progress lives in target_, waited_ and finished_, which
 * disabling leaves alone, so a walk resumes mid-leg or mid-pause.
 */
#include "platform/packages/traffic/waypoint_mover.h"

#include "platform/core/object.h"
#include "platform/core/world.h"

namespace ravo {

void WaypointMover::describe(TypeBuilder<WaypointMover>& t) {
  t.field("route", &WaypointMover::route);
  t.field("points", &WaypointMover::points, "m");
  t.field("speed", &WaypointMover::speed, "m/s");
  t.field("turnSpeed", &WaypointMover::turnSpeed, "deg/s");
  t.field("pause", &WaypointMover::pause, "s");
  t.field("loop", &WaypointMover::loop);
  t.field("followGround", &WaypointMover::followGround);
}

int WaypointMover::pointCount() const {
  return static_cast<int>(route.empty() ? points.size() : route.size());
}

Vec3 WaypointMover::point(int i) const {
  if (route.empty()) return points[static_cast<size_t>(i)];
  const Object* o = route[static_cast<size_t>(i)].get();
  return o ? o->position() : object().position();  // a removed waypoint is passed at once
}

void WaypointMover::onDisabled() { moving_ = false; }

void WaypointMover::onFrame() {
  const int count = pointCount();
  moving_ = false;
  if (count == 0 || finished_) return;
  const float dt = world().clock().deltaTime;
  if (waited_ > 0) {
    waited_ = std::max(0.0f, waited_ - dt);
    return;
  }
  Object& me = object();
  // The modulo keeps the index valid if the list has shrunk since the last frame.
  Vec3 goal = point(target_ % count);
  if (followGround) goal.y = me.position().y;
  const Vec3 toGoal = goal - me.position();
  const float distance = toGoal.length();
  const float step = speed * dt;
  // Snapping within one step prevents overshoot and, for a speed of zero or more, leaves distance
  // above zero for the division below.
  if (distance <= step) {
    me.setPosition(goal);
    target_ = (target_ + 1) % count;
    // With three points, index 2 wraps to 0, which ends a walk that doesn't loop.
    finished_ = !loop && target_ == 0;
    waited_ = pause;
    moving_ = true;
    return;
  }
  // Placed in one go: each placement change goes down through the walker's children.
  const Vec3 flat{toGoal.x, 0, toGoal.z};
  // A leg straight up or down has no heading, so the rotation stays.
  const Quat facing = flat.lengthSquared() > 1e-6f
                          ? rotateTowards(me.rotation(), Quat::lookRotation(flat), turnSpeed * dt)
                          : me.rotation();
  me.setPositionAndRotation(me.position() + toGoal / distance * step, facing);
  moving_ = true;
}

}  // namespace ravo
