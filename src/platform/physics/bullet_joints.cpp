// Joints: hinges and fixed joints on Bullet's six-degree constraint (implicit springs, motors,
// limits), breakable by the force and torque they carry.
#include <cmath>

#include "platform/core/log.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/physics_world_state.h"

namespace ravo {

namespace {

// Hinge angle index of the constraint: rotation about the frame's x axis.
constexpr int kHingeAxis = 3;

// A rotation whose x axis is the given direction.
btMatrix3x3 basisAlong(const btVector3& axis) {
  // The caller must rule out a zero axis, since normalizing divides by the length.
  btVector3 x = axis.normalized();
  btVector3 y, z;
  btPlaneSpace1(x, y, z);
  // The constructor takes rows, so the three directions are written as columns: axis (0, 2, 0)
  // becomes (0, 1, 0) in the first column.
  return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}

// The joint frame expressed in a body's centre-of-mass frame (or the world's).
btTransform frameIn(const btRigidBody& body, const btTransform& worldFrame) {
  // A body at x = 1 without rotation and a frame at x = 3 give a local frame at x = 2.
  return body.getWorldTransform().inverse() * worldFrame;
}

// Shared by hinges and fixed joints. Both bodies get the same world frame in their own terms, so
// the pose at creation is the joint's zero, from which hinge limits and the spring target are
// measured. hingeSettings may be null only when `hinge` is false.
JointId createJoint(PhysicsWorld::State& s, BodyId a, BodyId b, const btTransform& worldFrame, bool hinge,
                    const HingeSettings* hingeSettings, float breakForce, float breakTorque, bool bodiesCollide) {
  BodyRecord* bodyA = s.find(a);
  BodyRecord* bodyB = b.isValid() ? s.find(b) : nullptr;
  // An unset b ties body A to the world; a set b whose body is gone is refused.
  if (!bodyA || (b.isValid() && !bodyB) || a == b) {
    logError("physics: cannot create joint: it needs one or two distinct live bodies");
    return {};
  }
  btRigidBody& rbA = *bodyA->rigidBody;
  btRigidBody& rbB = bodyB ? *bodyB->rigidBody : btTypedConstraint::getFixedBody();
  btTransform inA = frameIn(rbA, worldFrame);
  // Bullet's fixed body stands at the world's origin, so for it the world frame is already the
  // local one.
  btTransform inB = bodyB ? frameIn(rbB, worldFrame) : worldFrame;
  std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
  if (hinge) {
    constraint = std::make_unique<btGeneric6DofSpring2Constraint>(rbA, rbB, inA, inB);
    constraint->setLinearLowerLimit(btVector3(0, 0, 0));
    constraint->setLinearUpperLimit(btVector3(0, 0, 0));
    const HingeSettings& h = *hingeSettings;
    // lower > upper leaves the hinge axis free.
    float low = h.useLimits ? h.lowerLimitDegrees * kDegToRad : 1.0f;
    float high = h.useLimits ? h.upperLimitDegrees * kDegToRad : -1.0f;
    constraint->setAngularLowerLimit(btVector3(low, 0, 0));
    constraint->setAngularUpperLimit(btVector3(high, 0, 0));
    if (h.useSpring) {
      constraint->enableSpring(kHingeAxis, true);
      constraint->setStiffness(kHingeAxis, h.springStiffness);
      constraint->setDamping(kHingeAxis, h.springDamping);
      constraint->setEquilibriumPoint(kHingeAxis, h.springTargetDegrees * kDegToRad);
    }
    if (h.useMotor) {
      constraint->enableMotor(kHingeAxis, true);
      constraint->setTargetVelocity(kHingeAxis, h.motorTargetSpeed * kDegToRad);
      constraint->setMaxMotorForce(kHingeAxis, h.motorMaxTorque);
    }
  } else {
    constraint = std::make_unique<btFixedConstraint>(rbA, rbB, inA, inB);
  }

  const uint32_t slot = s.joints.add();
  JointRecord& joint = s.joints[slot];
  joint.broken = false;
  joint.bodyA = a.index;
  joint.bodyB = bodyB ? b.index : kNoSlot;
  joint.breakForce = breakForce;
  joint.breakTorque = breakTorque;
  joint.bodiesCollide = bodiesCollide;
  joint.feedback.reset();
  // An infinite limit means unbreakable. Only a joint with at least one finite limit gets
  // feedback, and checkBreakableJoints skips those without it. The constraint keeps a raw pointer,
  // so the record owns the feedback.
  if (std::isfinite(breakForce) || std::isfinite(breakTorque)) {
    joint.feedback = std::make_unique<btJointFeedback>();
    constraint->setJointFeedback(joint.feedback.get());
    constraint->enableFeedback(true);
  }
  joint.constraint = std::move(constraint);
  // Bullet's second argument switches collisions between the two bodies off, hence the negation.
  s.world.addConstraint(joint.constraint.get(), !bodiesCollide);
  // A sleeping body would not react to the new joint.
  rbA.activate(true);
  if (bodyB) rbB.activate(true);
  return s.jointId(slot);
}

}  // namespace

JointId PhysicsWorld::createHinge(const HingeSettings& settings) {
  if (settings.axis.lengthSquared() < kEpsilon) {
    logError("physics: cannot create hinge: its axis has no direction");
    return {};
  }
  btTransform frame(basisAlong(toBullet(settings.axis)), toBullet(settings.anchor));
  return createJoint(*m_state, settings.bodyA, settings.bodyB, frame, true, &settings, settings.breakForce,
                     settings.breakTorque, settings.bodiesCollide);
}

JointId PhysicsWorld::createFixedJoint(const FixedJointSettings& settings) {
  const BodyRecord* body = m_state->find(settings.bodyA);
  // Body A's present transform serves as the frame, so the bodies keep the relative pose they have
  // now. If A is gone the identity only fills the argument, and createJoint reports the failure.
  btTransform frame = body ? body->rigidBody->getWorldTransform() : btTransform::getIdentity();
  return createJoint(*m_state, settings.bodyA, settings.bodyB, frame, false, nullptr, settings.breakForce,
                     settings.breakTorque, settings.bodiesCollide);
}

void PhysicsWorld::destroyJoint(JointId id) {
  State& s = *m_state;
  JointRecord* joint = s.find(id);
  if (!joint) return;
  s.releaseJoint(id.index);
}

bool PhysicsWorld::isAlive(JointId joint) const { return m_state->find(joint) != nullptr; }

// A broken joint stays alive until it is destroyed; for a dead id the answer is false.
bool PhysicsWorld::isBroken(JointId id) const {
  const JointRecord* joint = m_state->find(id);
  return joint && joint->broken;
}

float PhysicsWorld::hingeAngle(JointId id) const {
  const JointRecord* joint = m_state->find(id);
  if (!joint) return 0.0f;
  // Works the angles out from the bodies' present transforms, as the stored ones date from the
  // last time the constraint was evaluated.
  joint->constraint->calculateTransforms();
  // getAngle counts the rotation axes alone, so the hinge is 0 here but kHingeAxis, 3, where the
  // linear axes are counted too.
  return joint->constraint->getAngle(0) * kRadToDeg;
}

// Speed and torque are stored even when `on` is false. The bodies are woken, since a sleeping pair
// would not feel the change.
void PhysicsWorld::setHingeMotor(JointId id, bool on, float targetSpeedDegrees, float maxTorque) {
  JointRecord* joint = m_state->find(id);
  if (!joint) return;
  joint->constraint->enableMotor(kHingeAxis, on);
  joint->constraint->setTargetVelocity(kHingeAxis, targetSpeedDegrees * kDegToRad);
  joint->constraint->setMaxMotorForce(kHingeAxis, maxTorque);
  joint->constraint->getRigidBodyA().activate(true);
  joint->constraint->getRigidBodyB().activate(true);
}

// Reads the loads that the solver wrote during a step, so it belongs after one. Each joint that
// gives way is switched off, marked and added to `broken` once.
void PhysicsWorld::State::checkBreakableJoints() {
  for (uint32_t slot = 0; slot < joints.size(); ++slot) {
    JointRecord& joint = joints[slot];
    if (!joint.alive || joint.broken || !joint.feedback) continue;
    const btJointFeedback& load = *joint.feedback;
    btRigidBody& rbA = joint.constraint->getRigidBodyA();
    // The solver reports torque about body A's centre of mass; move it to the anchor.
    btVector3 anchor = (rbA.getWorldTransform() * joint.constraint->getFrameOffsetA()).getOrigin();
    btVector3 lever = anchor - rbA.getCenterOfMassPosition();
    // A force of 100 along y at a lever of 2 along x makes a torque of 200 about z at the centre
    // of mass. Taking it off leaves 0 at the anchor, so a plain pull does not count as twisting.
    btVector3 torque = load.m_appliedTorqueBodyA - lever.cross(load.m_appliedForceBodyA);
    // A load equal to the limit still holds. An infinite limit is not exceeded by any finite load,
    // so it leaves the decision to the other one.
    if (load.m_appliedForceBodyA.length() <= joint.breakForce && torque.length() <= joint.breakTorque) continue;
    joint.broken = true;
    // The constraint stays in the world but is no longer solved; releaseJoint removes it later.
    joint.constraint->setEnabled(false);
    rbA.activate(true);
    joint.constraint->getRigidBodyB().activate(true);
    broken.push_back(jointId(slot));
  }
}

void PhysicsWorld::State::destroyJointsOf(uint32_t bodySlot) {
  for (uint32_t slot = 0; slot < joints.size(); ++slot) {
    JointRecord& joint = joints[slot];
    if (!joint.alive || (joint.bodyA != bodySlot && joint.bodyB != bodySlot)) continue;
    releaseJoint(slot);
  }
}

// The constraint leaves the world before it is freed, and the feedback it points to goes after it.
// Living bodies are woken so that something the joint held up starts to fall.
void PhysicsWorld::State::releaseJoint(uint32_t slot) {
  JointRecord& joint = joints[slot];
  world.removeConstraint(joint.constraint.get());
  for (uint32_t body : {joint.bodyA, joint.bodyB}) {
    if (body != kNoSlot && bodies[body].alive) bodies[body].rigidBody->activate(true);
  }
  joint.constraint.reset();
  joint.feedback.reset();
  joints.release(slot);
}

}  // namespace ravo
