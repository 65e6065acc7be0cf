// Joints between a RigidBody on this object and another (or the world).
//
// HingeJoint turns about one axis through an anchor (both in this object's frame), with
// optional limits, a spring towards a target angle and a motor; FixedJoint holds the two bodies
// in the placement they have when it is made. Either breaks when the force or torque it carries
// passes its threshold: the joint component is then removed (the hinge is gone for good).
// A joint is made at the first physics step at which both bodies exist.
#pragma once

#include <cfloat>

#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/physics/physics_world.h"

namespace ravo {

class PhysicsModule;
class RigidBody;

struct JointLimits {
  float min = -45;  // degrees
  float max = 45;   // degrees
  static void describe(TypeBuilder<JointLimits>& t);
};

struct JointSpring {
  float spring = 0;          // N*m/rad
  float damper = 0;          // N*m*s/rad
  float targetPosition = 0;  // degrees
  static void describe(TypeBuilder<JointSpring>& t);
};

struct JointMotor {
  float targetVelocity = 0;  // degrees per second
  float force = 0;           // N*m, the most the motor may apply
  static void describe(TypeBuilder<JointMotor>& t);
};

class Joint : public Component {
 public:
  Ref<RigidBody> connectedBody;  // none: joined to the world
  float breakForce = FLT_MAX;    // N; FLT_MAX never breaks
  float breakTorque = FLT_MAX;   // N*m
  bool enableCollision = false;  // whether the joined bodies still collide

  JointId id() const { return joint_; }
  static void describe(TypeBuilder<Joint>& t);

 protected:
  void onEnabled() override;
  void onDisabled() override;
  virtual JointId create(PhysicsWorld& world, BodyId own, BodyId other) = 0;
  PhysicsModule* module_ = nullptr;

 private:
  friend class PhysicsModule;
  JointId joint_;
};

class HingeJoint : public Joint {
 public:
  Vec3 anchor;              // m, this object's frame
  Vec3 axis{1, 0, 0};       // this object's frame
  bool useLimits = false;
  JointLimits limits;
  bool useSpring = false;
  JointSpring spring;
  bool useMotor = false;
  JointMotor motor;

  float angle() const;      // degrees, 0 where the joint was made
  static void describe(TypeBuilder<HingeJoint>& t);

 protected:
  JointId create(PhysicsWorld& world, BodyId own, BodyId other) override;
};

class FixedJoint : public Joint {
 public:
  static void describe(TypeBuilder<FixedJoint>& t);

 protected:
  JointId create(PhysicsWorld& world, BodyId own, BodyId other) override;
};

}  // namespace ravo
