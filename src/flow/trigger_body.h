// The object of the body behind the other side of a trigger report: the object carrying the
// rigid body that owns the other collider (a vehicle's root for a collider on one of its
// children), or the collider's own object when it has no body.
#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/physics/rigid_body.h"

namespace ravo {

inline Object* bodyObject(const CollisionReport& report) {
  if (!report.other) return nullptr;
  RigidBody* body = report.other->getComponentInParent<RigidBody>();
  return body ? &body->object() : report.other;
}

}  // namespace ravo
