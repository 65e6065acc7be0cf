/*
 * Connects a scene component to the physics world. Enabling looks up the world's PhysicsModule and
 * hands it this component; disabling takes it out again. In between, velocity, force and sleep
 * calls go through live(), which yields the physics world only while module_ is set and body_ is
 * valid. Kinematic moves take another path: they only store a target pose and a flag on the
 * component.
 */
#include "platform/physics/rigid_body.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/physics_module.h"

namespace ravo {

void AxisFreeze::describe(TypeBuilder<AxisFreeze>& t) {
  t.field("x", &AxisFreeze::x);
  t.field("y", &AxisFreeze::y);
  t.field("z", &AxisFreeze::z);
}

// The strings are the registered names and do not follow a rename of the member. Only settings and
// two operations are listed; the body id, the applied values and the kinematic target stay
// unregistered.
void RigidBody::describe(TypeBuilder<RigidBody>& t) {
  t.field("mass", &RigidBody::mass, "kg");
  t.field("drag", &RigidBody::drag, "1/s");
  t.field("angularDrag", &RigidBody::angularDrag, "1/s");
  t.field("useGravity", &RigidBody::useGravity);
  t.field("isKinematic", &RigidBody::isKinematic);
  t.field("centerOfMass", &RigidBody::centerOfMass, "m");
  t.field("freezePosition", &RigidBody::freezePosition);
  t.field("freezeRotation", &RigidBody::freezeRotation);
  t.field("interpolate", &RigidBody::interpolate);
  t.operation("WakeUp", &RigidBody::wakeUp);
  t.operation("Sleep", &RigidBody::sleep);
}

void RigidBody::onEnabled() {
  module_ = world().service<PhysicsModule>();
  // With module_ null the component stays enabled but inert: live() returns null and onDisabled
  // has nothing to remove.
  if (!module_) {
    logError("RigidBody on \"" + object().name() + "\": this world has no physics");
    return;
  }
  module_->addBody(*this);
}

void RigidBody::onDisabled() {
  // module_ keeps its value afterwards, so from here on live() relies on body_.isValid() alone.
  if (module_) module_->removeBody(*this);
}

// Built anew from the current fields and the object's present position and rotation, so a later
// field edit does not reach a BodySettings already returned.
BodySettings RigidBody::settings() const {
  BodySettings s;
  s.pose = {object().position(), object().rotation()};
  s.mass = mass;
  s.centerOfMass = centerOfMass;
  s.linearDrag = drag;
  s.angularDrag = angularDrag;
  s.useGravity = useGravity;
  s.kinematic = isKinematic;
  s.freezePosition = {freezePosition.x, freezePosition.y, freezePosition.z};
  s.freezeRotation = {freezeRotation.x, freezeRotation.y, freezeRotation.z};
  return s;
}

// A body that is not in the world (component off) answers with rest and ignores pushes.
PhysicsWorld* RigidBody::live() const { return module_ && body_.isValid() ? &module_->physics() : nullptr; }

Vec3 RigidBody::velocity() const { return live() ? live()->velocity(body_) : Vec3{}; }
void RigidBody::setVelocity(const Vec3& v) {
  if (live()) live()->setVelocity(body_, v);
}
Vec3 RigidBody::angularVelocity() const { return live() ? live()->angularVelocity(body_) : Vec3{}; }
void RigidBody::setAngularVelocity(const Vec3& w) {
  if (live()) live()->setAngularVelocity(body_, w);
}
Vec3 RigidBody::pointVelocity(const Vec3& worldPoint) const {
  return live() ? live()->pointVelocity(body_, worldPoint) : Vec3{};
}
// Computed from the object's transform and the field, not the simulation, so it also answers while
// the body is not live.
Vec3 RigidBody::worldCenterOfMass() const { return object().transformPoint(centerOfMass); }
void RigidBody::addForce(const Vec3& force, ForceMode mode) {
  if (live()) live()->addForce(body_, force, mode);
}
void RigidBody::addForceAtPoint(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
  if (live()) live()->addForceAtPoint(body_, force, worldPoint, mode);
}
void RigidBody::addRelativeForce(const Vec3& localForce, ForceMode mode) {
  if (live()) live()->addRelativeForce(body_, localForce, mode);
}
void RigidBody::addTorque(const Vec3& torque, ForceMode mode) {
  if (live()) live()->addTorque(body_, torque, mode);
}
void RigidBody::addRelativeTorque(const Vec3& localTorque, ForceMode mode) {
  if (live()) live()->addRelativeTorque(body_, localTorque, mode);
}
void RigidBody::movePosition(const Vec3& worldPosition) {
  // The first move since the flag was last clear fills the other half from the object's present
  // pose. With the flag already set that half is kept, so movePosition followed by moveRotation
  // yields one target holding both.
  if (!hasKinematicTarget_) kinematicTarget_.rotation = object().rotation();
  kinematicTarget_.position = worldPosition;
  hasKinematicTarget_ = true;
}
void RigidBody::moveRotation(const Quat& worldRotation) {
  if (!hasKinematicTarget_) kinematicTarget_.position = object().position();
  kinematicTarget_.rotation = worldRotation;
  hasKinematicTarget_ = true;
}
void RigidBody::sleep() {
  if (live()) live()->sleep(body_);
}
void RigidBody::wakeUp() {
  if (live()) live()->wake(body_);
}
// Without a live body the answer is true, matching the zero velocities above.
bool RigidBody::isSleeping() const { return live() ? live()->isSleeping(body_) : true; }


}  // namespace ravo
