// RigidBody: makes its object a simulated body of the physics world.
//
// The object's colliders, and those of its children down to the next RigidBody, form one
// compound body. Scene fields are the body's settings; changing one at run time (mass, drag,
// gravity, kinematic, freezes) takes effect at the next physics step and keeps the motion
// (a cargo job changes a vehicle's mass from 3500 to 4500 kg and back mid-drive).
// Moving the object from code teleports the body at the next step; movePosition/moveRotation
// move a kinematic body smoothly, pushing what it meets.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/physics/physics_world.h"

namespace ravo {

class PhysicsModule;

// Which axes a body may not move along or turn about (world axes).
struct AxisFreeze {
  bool x = false, y = false, z = false;
  static void describe(TypeBuilder<AxisFreeze>& t);
  bool operator==(const AxisFreeze&) const = default;
};

class RigidBody : public Component {
 public:
  float mass = 1;               // kg
  float drag = 0;               // fraction of velocity lost per second, 0..1
  float angularDrag = 0.05f;    // fraction of angular velocity lost per second, 0..1
  bool useGravity = true;
  bool isKinematic = false;     // moved by code, pushes others, never pushed
  Vec3 centerOfMass;            // m, object frame
  AxisFreeze freezePosition;
  AxisFreeze freezeRotation;
  bool interpolate = true;      // draw between the last two steps, so followed cars do not judder

  // Velocities in world space: m/s and rad/s.
  Vec3 velocity() const;
  void setVelocity(const Vec3& v);
  Vec3 angularVelocity() const;
  void setAngularVelocity(const Vec3& w);
  Vec3 pointVelocity(const Vec3& worldPoint) const;
  Vec3 worldCenterOfMass() const;

  void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void addForceAtPoint(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);  // also turns the body
  void addRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::Force);
  void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  void addRelativeTorque(const Vec3& localTorque, ForceMode mode = ForceMode::Force);
  void movePosition(const Vec3& worldPosition);  // kinematic: reached at the next step
  void moveRotation(const Quat& worldRotation);
  void sleep();
  void wakeUp();
  bool isSleeping() const;

  BodyId id() const { return body_; }       // none while the component is not live
  PhysicsModule* module() const { return module_; }

  static void describe(TypeBuilder<RigidBody>& t);

 protected:
  void onEnabled() override;
  void onDisabled() override;

 private:
  friend class PhysicsModule;
  BodySettings settings() const;
  PhysicsWorld* live() const;  // null while the body is not in the world
  PhysicsModule* module_ = nullptr;
  BodyId body_;
  uint32_t slot_ = 0;            // this body's entry in the module's table (userValue)
  // What the body was last given, so field changes are noticed once per step.
  float appliedMass_ = 0, appliedDrag_ = 0, appliedAngularDrag_ = 0;
  bool appliedGravity_ = true, appliedKinematic_ = false;
  Vec3 appliedCenterOfMass_;
  AxisFreeze appliedFreezePosition_, appliedFreezeRotation_;
  uint64_t syncedStamp_ = 0;     // the object's placement stamp after our own last write
  bool hasKinematicTarget_ = false;
  Pose kinematicTarget_;
};

}  // namespace ravo
