// Colliders: the solid (or trigger) shapes of an object.
//
// A collider joins the nearest live RigidBody on its object or above it as part of that
// body's compound shape; with none it is static, placed where its object is. Its layer is the
// object's layer. A trigger reports what enters, stays in and leaves it, and pushes nothing.
// The shape, trigger flag and material are read when the collider joins the world (at the
// physics step after it is enabled); switch it off and on to change them. Switching it off (its enabled flag, its object's activation, destruction) reports
// "left" at once to both sides of every pair it was in, so no tracker keeps a stale flag.
//
// Shapes: BoxCollider (center, size), SphereCollider (center, radius), CapsuleCollider
// (center, radius, height, direction), MeshCollider (triangles or a convex hull of points).
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/physics/physics_world.h"

namespace ravo {

class PhysicsModule;
class RigidBody;

class Collider : public Component {
 public:
  bool isTrigger = false;
  float friction = 0.5f;  // Coulomb coefficient
  float bounce = 0;       // restitution 0..1

  RigidBody* attachedBody() const;  // null for a static collider
  ColliderId id() const { return collider_; }
  float reach() const;              // m from its object to the farthest point of its shape, scaled

  static void describe(TypeBuilder<Collider>& t);

 protected:
  void onEnabled() override;
  void onDisabled() override;
  // The shape in the collider's own frame (the object's, scaled by the object's scale).
  virtual ColliderSettings shape(const Vec3& scale) const = 0;

 private:
  friend class PhysicsModule;
  PhysicsModule* module_ = nullptr;
  ColliderId collider_;
  Ref<RigidBody> body_;
  uint32_t slot_ = 0;       // this collider's entry in the module's table (userValue)
  bool pending_ = false;    // enabled, joins the physics world at the next step
  Pose appliedPose_;        // local to the body, or world when static
  int appliedLayer_ = 0;
  uint64_t syncedStamp_ = 0;
};

class BoxCollider : public Collider {
 public:
  Vec3 center;           // m, object frame
  Vec3 size{1, 1, 1};    // m
  static void describe(TypeBuilder<BoxCollider>& t);

 protected:
  ColliderSettings shape(const Vec3& scale) const override;
};

class SphereCollider : public Collider {
 public:
  Vec3 center;
  float radius = 0.5f;   // m
  static void describe(TypeBuilder<SphereCollider>& t);

 protected:
  ColliderSettings shape(const Vec3& scale) const override;
};

enum class CapsuleDirection { X, Y, Z };

class CapsuleCollider : public Collider {
 public:
  Vec3 center;
  float radius = 0.5f;   // m
  float height = 2;      // m, end to end
  CapsuleDirection direction = CapsuleDirection::Y;
  static void describe(TypeBuilder<CapsuleCollider>& t);

 protected:
  ColliderSettings shape(const Vec3& scale) const override;
};

class MeshCollider : public Collider {
 public:
  std::vector<Vec3> points;   // m, object frame
  std::vector<int> triangles; // three point indices each; empty with convex = true
  bool convex = false;        // a convex hull of the points (may be on a moving body)
  static void describe(TypeBuilder<MeshCollider>& t);

 protected:
  ColliderSettings shape(const Vec3& scale) const override;
};

}  // namespace ravo
