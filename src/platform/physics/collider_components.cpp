/*
 * Turns the collider components of objects into the ColliderSettings from which physics colliders
 * are made. Enabling a component looks up the world's physics module and registers the component
 * there; disabling it takes it out again. Each kind of collider overrides shape(), which applies
 * the object's scale to its own fields and returns sizes and offsets in the object's unrotated
 * frame. The base class uses the same shape() to find how far a collider extends from its object.
 */
#include "platform/physics/collider_components.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/rigid_body.h"

namespace ravo {

void Collider::describe(TypeBuilder<Collider>& t) {
  t.field("isTrigger", &Collider::isTrigger);
  t.field("friction", &Collider::friction);
  t.field("bounce", &Collider::bounce);
}

RigidBody* Collider::attachedBody() const { return body_.get(); }

// Radius of a sphere about the object's origin that holds the whole collider: the centre's offset
// plus the farthest point from that centre. A box with half extents (1, 2, 2) and its centre 4
// away gives 3 + 4 = 7. This may be more than the true distance, never less.
float Collider::reach() const {
  const ColliderSettings s = shape(object().lossyScale());
  float extent = 0;
  switch (s.shape) {
    case ColliderShape::Box: extent = s.halfExtents.length(); break;
    case ColliderShape::Sphere: extent = s.radius; break;
    case ColliderShape::Capsule: extent = std::max(s.radius, s.height * 0.5f); break;
    case ColliderShape::TriangleMesh:
    case ColliderShape::ConvexHull:
      for (const Vec3& p : s.points) extent = std::max(extent, p.length());
      break;
  }
  return s.pose.position.length() + extent;
}

// Without a physics module the component stays inert: module_ is null, and onDisabled then has
// nothing to remove.
void Collider::onEnabled() {
  module_ = world().service<PhysicsModule>();
  if (!module_) {
    logError("collider on \"" + object().name() + "\": this world has no physics");
    return;
  }
  module_->addCollider(*this);
}

void Collider::onDisabled() {
  if (module_) module_->removeCollider(*this);
}

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
  t.inherits<Collider>();
  t.field("center", &BoxCollider::center, "m");
  t.field("size", &BoxCollider::size, "m");
}

ColliderSettings BoxCollider::shape(const Vec3& s) const {
  ColliderSettings c;
  c.shape = ColliderShape::Box;
  const Vec3 half = scale(size, s) * 0.5f;
  // A mirrored object has negative scale, but half extents must be positive. Size 2 at scale -3
  // gives 3, while a centre at 1 moves to -3 and so keeps the mirroring.
  c.halfExtents = {std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)};
  c.pose.position = scale(center, s);
  return c;
}

void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
  t.inherits<Collider>();
  t.field("center", &SphereCollider::center, "m");
  t.field("radius", &SphereCollider::radius, "m");
}

ColliderSettings SphereCollider::shape(const Vec3& s) const {
  ColliderSettings c;
  c.shape = ColliderShape::Sphere;
  // A sphere cannot be stretched, so the largest factor counts: radius 1 at scale (1, -2, 0.5)
  // gives 2.
  c.radius = radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
  c.pose.position = scale(center, s);
  return c;
}

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
  t.inherits<Collider>();
  t.field("center", &CapsuleCollider::center, "m");
  t.field("radius", &CapsuleCollider::radius, "m");
  t.field("height", &CapsuleCollider::height, "m");
  t.field("direction", &CapsuleCollider::direction);
}

ColliderSettings CapsuleCollider::shape(const Vec3& s) const {
  ColliderSettings c;
  c.shape = ColliderShape::Capsule;
  const float along = direction == CapsuleDirection::X ? s.x : direction == CapsuleDirection::Y ? s.y : s.z;
  // The thickness follows the larger of the two scales across the axis, as the cross-section has
  // to stay round.
  const float across = direction == CapsuleDirection::X ? std::max(std::fabs(s.y), std::fabs(s.z))
                       : direction == CapsuleDirection::Y ? std::max(std::fabs(s.x), std::fabs(s.z))
                                                          : std::max(std::fabs(s.x), std::fabs(s.y));
  c.radius = radius * across;
  // Keeps the height at least two radii, which createCollider demands. Along Y, radius 0.5 and
  // height 2 at scale (3, 1, 1) give radius 1.5 and height 3, in effect a sphere.
  c.height = std::max(height * std::fabs(along), 2 * c.radius);
  c.capsuleAxis = direction == CapsuleDirection::X ? Axis::X : direction == CapsuleDirection::Y ? Axis::Y : Axis::Z;
  c.pose.position = scale(center, s);
  return c;
}

void MeshCollider::describe(TypeBuilder<MeshCollider>& t) {
  t.inherits<Collider>();
  t.field("points", &MeshCollider::points, "m");
  t.field("triangles", &MeshCollider::triangles);
  t.field("convex", &MeshCollider::convex);
}

ColliderSettings MeshCollider::shape(const Vec3& s) const {
  ColliderSettings c;
  c.shape = convex ? ColliderShape::ConvexHull : ColliderShape::TriangleMesh;
  for (const Vec3& p : points) c.points.push_back(scale(p, s));
  // A negative index becomes 0, as the cast would turn -1 into 4294967295. The indices are filled
  // for a convex collider too, though the hull is built from the points alone.
  for (int i : triangles) c.indices.push_back(static_cast<uint32_t>(std::max(i, 0)));
  return c;
}

}  // namespace ravo
