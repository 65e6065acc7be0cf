/*
 * Describes joint fields to reflection, enters and withdraws joints at the physics module, and
 * turns their fields into settings for the physics world. Enabling only lists a joint; the module
 * calls create() at the start of a step, once this object's body and any connected body exist, and
 * keeps the returned id. create() copies the fields, so later edits need the joint switched off
 * and on.
 */
#include "platform/physics/joint_components.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/rigid_body.h"

namespace ravo {

void JointLimits::describe(TypeBuilder<JointLimits>& t) {
  t.field("min", &JointLimits::min, "deg");
  t.field("max", &JointLimits::max, "deg");
}

void JointSpring::describe(TypeBuilder<JointSpring>& t) {
  t.field("spring", &JointSpring::spring, "N*m/rad");
  t.field("damper", &JointSpring::damper, "N*m*s/rad");
  t.field("targetPosition", &JointSpring::targetPosition, "deg");
}

void JointMotor::describe(TypeBuilder<JointMotor>& t) {
  t.field("targetVelocity", &JointMotor::targetVelocity, "deg/s");
  t.field("force", &JointMotor::force, "N*m");
}

void Joint::describe(TypeBuilder<Joint>& t) {
  t.field("connectedBody", &Joint::connectedBody);
  t.field("breakForce", &Joint::breakForce, "N");
  t.field("breakTorque", &Joint::breakTorque, "N*m");
  t.field("enableCollision", &Joint::enableCollision);
}

void Joint::onEnabled() {
  module_ = world().service<PhysicsModule>();
  if (!module_) {
    logError("joint on \"" + object().name() + "\": this world has no physics");
    return;
  }
  module_->addJoint(*this);
}

// Also covers a joint still waiting for its bodies: removeJoint destroys only a valid id, then
// drops the list entry.
void Joint::onDisabled() {
  if (module_) module_->removeJoint(*this);
}

void HingeJoint::describe(TypeBuilder<HingeJoint>& t) {
  t.inherits<Joint>();
  t.field("anchor", &HingeJoint::anchor, "m");
  t.field("axis", &HingeJoint::axis);
  t.field("useLimits", &HingeJoint::useLimits);
  t.field("limits", &HingeJoint::limits);
  t.field("useSpring", &HingeJoint::useSpring);
  t.field("spring", &HingeJoint::spring);
  t.field("useMotor", &HingeJoint::useMotor);
  t.field("motor", &HingeJoint::motor);
}

// Gives 0 before the hinge is made and after disabling clears its id, so check id() to tell that
// from a hinge at its starting angle.
float HingeJoint::angle() const {
  return id().isValid() && module_ ? module_->physics().hingeAngle(id()) : 0.0f;
}

JointId HingeJoint::create(PhysicsWorld& world, BodyId own, BodyId other) {
  HingeSettings s;
  s.bodyA = own;
  s.bodyB = other;
  // Uses the object's placement at creation: unrotated and unscaled at (10, 0, 0), anchor (0, 1,
  // 0) becomes (10, 1, 0).
  s.anchor = object().transformPoint(anchor);
  // Only the direction counts: axis (2, 0, 0) makes the same hinge as (1, 0, 0).
  s.axis = object().transformDirection(axis).normalized();
  s.useLimits = useLimits;
  s.lowerLimitDegrees = limits.min;
  s.upperLimitDegrees = limits.max;
  s.useSpring = useSpring;
  s.springStiffness = spring.spring;
  s.springDamping = spring.damper;
  s.springTargetDegrees = spring.targetPosition;
  s.useMotor = useMotor;
  s.motorTargetSpeed = motor.targetVelocity;
  s.motorMaxTorque = motor.force;
  s.breakForce = breakForce;
  s.breakTorque = breakTorque;
  s.bodiesCollide = enableCollision;
  return world.createHinge(s);
}

void FixedJoint::describe(TypeBuilder<FixedJoint>& t) { t.inherits<Joint>(); }

// No anchor or pose is passed, so both bodies must be in their intended placement before the step
// that makes the joint.
JointId FixedJoint::create(PhysicsWorld& world, BodyId own, BodyId other) {
  FixedJointSettings s;
  s.bodyA = own;
  s.bodyB = other;
  s.breakForce = breakForce;
  s.breakTorque = breakTorque;
  s.bodiesCollide = enableCollision;
  return world.createFixedJoint(s);
}

}  // namespace ravo
