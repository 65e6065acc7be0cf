// World set-up, bodies, forces and the step.
#include "platform/physics/physics_world.h"

#include <chrono>

#include "platform/physics/physics_world_internal.h"
#include "platform/physics/physics_world_state.h"

namespace ravo {

namespace {

// Turns lock flags into the per-axis factors Bullet multiplies pushes by: 0 for a locked axis, 1
// for a free one. Locking only x gives (0, 1, 1).
btVector3 lockFactors(AxisLocks locks) {
  return {locks.x ? 0.0f : 1.0f, locks.y ? 0.0f : 1.0f, locks.z ? 0.0f : 1.0f};
}

}  // namespace

// ============================================================================ state

PhysicsWorld::State::State() {
  world.state = this;
  installBulletHooks();
  world.setGravity(btVector3(0, -9.81f, 0));
  world.getPairCache()->setOverlapFilterCallback(&pairFilter);
  dispatcher.setNearCallback(narrowPhase);
  // A moving body's box in the broadphase reaches half its size ahead of its motion, so a car at
  // town speed leaves it and is collided against the trees every few steps, not every step (with
  // Bullet's 5 cm margin alone it left it each step). Pairs still exist whenever boxes overlap.
  broadphase.setVelocityPrediction(0.5f);
  // Every bit of every row is set, so all layers collide until setLayersCollide clears a pair.
  layerRows.fill(kAllLayers);
}

PhysicsWorld::State::~State() {
  // Constraints first, then objects, while every body they point at still exists.
  for (JointRecord& joint : joints) {
    if (joint.alive) world.removeConstraint(joint.constraint.get());
  }
  for (ColliderRecord& collider : colliders) setObjectInWorld(collider, false);
  for (BodyRecord& body : bodies) {
    if (body.alive) world.removeRigidBody(body.rigidBody.get());
  }
}

// Bullet's transform sits at the centre of mass, while callers see the body origin, so the rotated
// offset is taken off. With no rotation, a centre of mass of (0, -0.5, 0) and a mass frame at y =
// 2, the origin is at y = 2.5.
Pose bodyPoseOf(const BodyRecord& body, const btTransform& massFrame) {
  return {fromBullet(massFrame.getOrigin() - massFrame.getBasis() * toBullet(body.centerOfMass)),
          fromBullet(massFrame.getRotation())};
}

Pose bodyPoseOf(const BodyRecord& body) { return bodyPoseOf(body, body.rigidBody->getWorldTransform()); }

// The inverse of bodyPoseOf: an origin at y = 2.5 with that same offset of -0.5 goes back to a
// mass frame at y = 2.
btTransform massFrameOf(const BodyRecord& body, const Pose& bodyPose) {
  return btTransform(toBullet(bodyPose.rotation),
                     toBullet(bodyPose.position + bodyPose.rotation.rotate(body.centerOfMass)));
}

PhysicsWorld::State& stateOf(PhysicsWorld& world) { return *world.m_state; }
const PhysicsWorld::State& stateOf(const PhysicsWorld& world) { return *world.m_state; }
btDiscreteDynamicsWorld& bulletWorldOf(PhysicsWorld& world) { return stateOf(world).world; }

// Only the pointer is kept, so the caller must remove the action before it goes away. Actions run
// in the order they were added, and one added twice runs twice per step. The list must not change
// from inside updateAction, as startStep is looping over it.
void addStepAction(PhysicsWorld& world, btActionInterface* action) { stateOf(world).stepActions.push_back(action); }

void removeStepAction(PhysicsWorld& world, btActionInterface* action) { std::erase(stateOf(world).stepActions, action); }

// The record keeps ownership; the pointer dies with destroyBody. Null for a dead id.
btRigidBody* bulletBodyOf(PhysicsWorld& world, BodyId body) {
  BodyRecord* record = stateOf(world).find(body);
  return record ? record->rigidBody.get() : nullptr;
}

// ============================================================================ world

PhysicsWorld::PhysicsWorld() : m_state(std::make_unique<State>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::setGravity(const Vec3& gravity) {
  m_state->world.setGravity(toBullet(gravity));
  // Bullet only updates awake bodies; sleeping ones must not wake up with the old gravity.
  for (BodyRecord& body : m_state->bodies) {
    // Bodies with gravity off keep their zero gravity, and kinematic ones take none. Setting it
    // here does not wake a sleeping body.
    if (body.alive && body.useGravity && !body.kinematic) body.rigidBody->setGravity(toBullet(gravity));
  }
}

Vec3 PhysicsWorld::gravity() const { return fromBullet(m_state->world.getGravity()); }

// Each layer has a row of 32 bits, one per other layer. Both directions are written so the table
// stays symmetric: for layers 2 and 5, bit 5 of row 2 and bit 2 of row 5. This goes through all
// bodies and colliders, so it belongs in set-up rather than in each frame.
void PhysicsWorld::setLayersCollide(int layerA, int layerB, bool collide) {
  if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount) return;
  auto set = [&](int row, int column) {
    // Unsigned, so that the shift for layer 31 is well defined.
    uint32_t bit = 1u << column;
    m_state->layerRows[static_cast<size_t>(row)] =
        collide ? (m_state->layerRows[static_cast<size_t>(row)] | bit)
                : (m_state->layerRows[static_cast<size_t>(row)] & ~bit);
  };
  set(layerA, layerB);
  set(layerB, layerA);
  // New masks only reach the broadphase through reinsertion; pairs are found afresh.
  for (uint32_t slot = 0; slot < m_state->bodies.size(); ++slot) {
    if (m_state->bodies[slot].alive) m_state->rebuildBody(slot);
  }
  for (ColliderRecord& collider : m_state->colliders) {
    // Colliders that are out of the world, such as disabled ones, stay out.
    if (collider.objectInWorld) {
      m_state->setObjectInWorld(collider, false);
      m_state->setObjectInWorld(collider, true);
    }
  }
}

bool PhysicsWorld::layersCollide(int layerA, int layerB) const {
  // Also keeps the row index and the shift below within range.
  if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount) return false;
  return (m_state->layerRows[static_cast<size_t>(layerA)] >> layerB) & 1u;
}

// ============================================================================ bodies

BodyId PhysicsWorld::createBody(const BodySettings& settings) {
  State& s = *m_state;
  const uint32_t slot = s.bodies.add();
  // The slot may have belonged to a destroyed body, so the fields are set again and the lists
  // cleared below.
  BodyRecord& body = s.bodies[slot];
  // Zero, negative and NaN masses all fail the comparison and become 1 kg. Bullet would take a
  // mass of 0 to mean a static body.
  body.mass = settings.mass > 0.0f ? settings.mass : 1.0f;
  body.centerOfMass = settings.centerOfMass;
  body.kinematic = settings.kinematic;
  body.useGravity = settings.useGravity;
  body.canSleep = settings.canSleep;
  body.userValue = settings.userValue;
  body.colliders.clear();
  body.childColliders.clear();
  body.compound = std::make_unique<btCompoundShape>(true, 0);
  // No motion state is given, so the rigid body's own world transform is the one place its pose
  // lives.
  btRigidBody::btRigidBodyConstructionInfo info(body.mass, nullptr, body.compound.get());
  info.m_linearDamping = settings.linearDrag;
  info.m_angularDamping = settings.angularDrag;
  info.m_linearSleepingThreshold = settings.sleepSpeed;
  info.m_angularSleepingThreshold = settings.sleepTurnRate;
  body.rigidBody = std::make_unique<btRigidBody>(info);
  btRigidBody& rb = *body.rigidBody;
  rb.setUserIndex(-1);
  // The slot and the kind travel on the Bullet object, so code that is handed only that object can
  // find its record again.
  rb.setUserIndex2(static_cast<int>(slot));
  rb.setUserIndex3(static_cast<int>(ObjectKind::Body));
  // Bullet calls the contact-added callback only for pairs in which at least one object carries
  // this flag.
  rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
  rb.setWorldTransform(massFrameOf(body, settings.pose));
  // Bullet measures a kinematic body's velocity from this transform. Left at its default, the
  // first step would see a jump from the world origin to the start pose.
  rb.setInterpolationWorldTransform(rb.getWorldTransform());
  rb.setLinearFactor(lockFactors(settings.freezePosition));
  rb.setAngularFactor(lockFactors(settings.freezeRotation));
  // Must come before rebuildBody: Bullet gives a dynamic body the world's gravity when it is
  // added, unless this flag is already set.
  if (!body.useGravity) rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  s.rebuildBody(slot);
  // Equal from the start, so interpolatedPose gives the start pose before the first step.
  body.previous = body.current = rb.getWorldTransform();
  rb.setLinearVelocity(toBullet(settings.velocity));
  rb.setAngularVelocity(toBullet(settings.angularVelocity));
  return s.bodyId(slot);
}

// Takes the body apart from the outside in: joints, foreign constraints, the body's place in the
// world, its colliders, then the Bullet objects. The slot is released last, when nothing refers to
// the old body any more.
void PhysicsWorld::destroyBody(BodyId id) {
  State& s = *m_state;
  BodyRecord* body = s.find(id);
  if (!body) return;
  s.destroyJointsOf(id.index);
  // Constraints the world does not own (a vehicle's parking hold) must let go of the body too.
  btRigidBody& rb = *body->rigidBody;
  while (rb.getNumConstraintRefs() > 0) {
    btTypedConstraint* constraint = rb.getConstraintRef(0);
    s.world.removeConstraint(constraint);
    // Does nothing if the world has already dropped the reference; otherwise it makes sure each
    // pass takes one off, so the loop ends. The constraint itself is not deleted, as its owner
    // still holds it.
    rb.removeConstraintRef(constraint);
  }
  // Out of the world before its shapes go, so nothing in Bullet sees a half-destroyed body.
  s.world.removeRigidBody(&rb);
  // Loops over a copy, so that destroying a collider may change the body's own list meanwhile.
  for (ColliderId collider : std::vector<ColliderId>(body->colliders)) s.destroyColliderSlot(collider.index, false);
  // The rigid body points at the compound shape, so it goes first.
  body->rigidBody.reset();
  body->compound.reset();
  body->colliders.clear();
  body->childColliders.clear();
  s.bodies.release(id.index);
}

bool PhysicsWorld::isAlive(BodyId body) const { return m_state->find(body) != nullptr; }

Pose PhysicsWorld::pose(BodyId id) const {
  const BodyRecord* body = m_state->find(id);
  return body ? bodyPoseOf(*body) : Pose{};
}

// Same sum as bodyPoseOf without turning the matrix into a quaternion. A dead id gives the zero
// vector, which a body at the origin also gives; isAlive tells them apart.
Vec3 PhysicsWorld::position(BodyId id) const {
  const BodyRecord* body = m_state->find(id);
  if (!body) return {};
  const btTransform& frame = body->rigidBody->getWorldTransform();
  return fromBullet(frame.getOrigin() - frame.getBasis() * toBullet(body->centerOfMass));
}

void PhysicsWorld::setPose(BodyId id, const Pose& pose) {
  BodyRecord* body = m_state->find(id);
  if (!body) return;
  btRigidBody& rb = *body->rigidBody;
  rb.setWorldTransform(massFrameOf(*body, pose));
  // Without this a kinematic body would read the teleport as motion: 10 m in a step of 0.02 s
  // would be 500 m/s, passed on to whatever it touches.
  rb.setInterpolationWorldTransform(rb.getWorldTransform());
  // The true forces it for kinematic bodies too, which Bullet otherwise skips. A body set to stay
  // awake keeps that state.
  rb.activate(true);
  body->previous = body->current = rb.getWorldTransform();  // a teleport is not interpolated
  // Bounds at once, so queries before the next step find it where it now is.
  if (rb.isInWorld()) m_state->world.updateSingleAabb(&rb);
  for (ColliderId collider : body->colliders) {
    ColliderRecord* record = m_state->find(collider);
    // Only colliders with a Bullet object of their own, such as triggers, need placing; the others
    // move with the body's compound shape.
    if (!record || !record->object) continue;
    m_state->placeObject(*record);
    if (record->objectInWorld) m_state->world.updateSingleAabb(record->object.get());
  }
}

// Unlike setPose, this leaves the interpolation transform behind on purpose, as the gap is what
// becomes velocity: a target 0.1 m away with a step of 0.02 s gives 5 m/s. With several calls
// before one step, the last target counts. Bodies that are not kinematic are left alone.
void PhysicsWorld::moveKinematic(BodyId id, const Pose& target) {
  BodyRecord* body = m_state->find(id);
  if (!body || !body->kinematic) return;
  // Bullet derives the kinematic velocity from the last to this transform at the next step.
  body->rigidBody->setWorldTransform(massFrameOf(*body, target));
}

Vec3 PhysicsWorld::velocity(BodyId id) const {
  const BodyRecord* body = m_state->find(id);
  return body ? fromBullet(body->rigidBody->getLinearVelocity()) : Vec3{};
}

void PhysicsWorld::setVelocity(BodyId id, const Vec3& velocity) {
  BodyRecord* body = m_state->find(id);
  if (!body) return;
  body->rigidBody->setLinearVelocity(toBullet(velocity));
  body->rigidBody->activate(true);
}

Vec3 PhysicsWorld::angularVelocity(BodyId id) const {
  const BodyRecord* body = m_state->find(id);
  return body ? fromBullet(body->rigidBody->getAngularVelocity()) : Vec3{};
}

void PhysicsWorld::setAngularVelocity(BodyId id, const Vec3& angularVelocity) {
  BodyRecord* body = m_state->find(id);
  if (!body) return;
  body->rigidBody->setAngularVelocity(toBullet(angularVelocity));
  body->rigidBody->activate(true);
}

// Adds the part due to spin, angular velocity × arm, to the velocity of the centre of mass. With a
// spin of (0, 2, 0) rad/s and an arm of (1, 0, 0) m, that part is (0, 0, -2) m/s.
Vec3 PhysicsWorld::pointVelocity(BodyId id, const Vec3& worldPoint) const {
  const BodyRecord* body = m_state->find(id);
  if (!body) return {};
  const btRigidBody& rb = *body->rigidBody;
  return fromBullet(rb.getVelocityInLocalPoint(toBullet(worldPoint) - rb.getCenterOfMassPosition()));
}

// This is the mass as set, which a body keeps on record while it is kinematic.
float PhysicsWorld::mass(BodyId id) const {
  const BodyRecord* body = m_state->find(id);
  return body ? body->mass : 0.0f;
}

void PhysicsWorld::setMass(BodyId id, float mass) {
  BodyRecord* body = m_state->find(id);
  // Written as a negation so that NaN is refused along with zero and negatives. The old mass then
  // stays, where createBody would fall back to 1 kg.
  if (!body || !(mass > 0.0f)) return;
  body->mass = mass;
  m_state->updateBodyMass(*body);
}

Vec3 PhysicsWorld::centerOfMass(BodyId id) const {
  const BodyRecord* body = m_state->find(id);
  return body ? body->centerOfMass : Vec3{};
}

void PhysicsWorld::setCenterOfMass(BodyId id, const Vec3& local) {
  BodyRecord* body = m_state->find(id);
  if (!body) return;
  // Read before the offset changes, since the conversion uses it. With the origin at y = 1 and the
  // centre of mass going from 0 to -0.3, the mass frame moves to y = 0.7 and the origin stays at
  // 1.
  Pose origin = bodyPoseOf(*body);
  body->centerOfMass = local;
  body->rigidBody->setWorldTransform(massFrameOf(*body, origin));
  body->rigidBody->setInterpolationWorldTransform(body->rigidBody->getWorldTransform());
  // Both are mass frames that interpolatedPose converts with the current offset; an old frame with
  // the new offset would show the body shifted.
  body->previous = body->current = body->rigidBody->getWorldTransform();
  // The shapes sit relative to the mass frame, so they have to be laid out again around the new
  // centre.
  m_state->rebuildBody(id.index);
}

// Bullet scales velocity by (1 - drag) to the power dt, so 0.05 leaves 95% after one second at any
// step length. Does not wake the body.
void PhysicsWorld::setDrag(BodyId id, float linearDrag, float angularDrag) {
  if (BodyRecord* body = m_state->find(id)) body->rigidBody->setDamping(linearDrag, angularDrag);
}

void PhysicsWorld::setUseGravity(BodyId id, bool useGravity) {
  BodyRecord* body = m_state->find(id);
  if (!body) return;
  body->useGravity = useGravity;
  btRigidBody& rb = *body->rigidBody;
  rb.setFlags(useGravity ? (rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY) : (rb.getFlags() | BT_DISABLE_WORLD_GRAVITY));
  // The flag only stops later updates from the world; the gravity already stored on the body has
  // to be replaced here.
  rb.setGravity(useGravity && !body->kinematic ? m_state->world.getGravity() : btVector3(0, 0, 0));
  rb.activate(true);
}

void PhysicsWorld::setKinematic(BodyId id, bool kinematic) {
  BodyRecord* body = m_state->find(id);
  // An unchanged state returns early, which spares the rebuild.
  if (!body || body->kinematic == kinematic) return;
  body->kinematic = kinematic;
  m_state->rebuildBody(id.index);
}

bool PhysicsWorld::isKinematic(BodyId id) const {
  const BodyRecord* body = m_state->find(id);
  return body && body->kinematic;
}

void PhysicsWorld::setFreeze(BodyId id, AxisLocks position, AxisLocks rotation) {
  BodyRecord* body = m_state->find(id);
  if (!body) return;
  body->rigidBody->setLinearFactor(lockFactors(position));
  body->rigidBody->setAngularFactor(lockFactors(rotation));
}

// Velocities are cleared so the body does not carry on with its old motion when it wakes. The
// state is forced because Bullet's plain setter leaves a body marked DISABLE_DEACTIVATION as it
// is.
void PhysicsWorld::sleep(BodyId id) {
  BodyRecord* body = m_state->find(id);
  if (!body || body->kinematic) return;
  btRigidBody& rb = *body->rigidBody;
  rb.setLinearVelocity(btVector3(0, 0, 0));
  rb.setAngularVelocity(btVector3(0, 0, 0));
  rb.forceActivationState(ISLAND_SLEEPING);
}

void PhysicsWorld::wake(BodyId id) {
  BodyRecord* body = m_state->find(id);
  if (!body) return;
  if (body->rigidBody->getActivationState() != DISABLE_DEACTIVATION) {
    // A body that may not sleep gets its permanent waking state back, not the ordinary one.
    body->rigidBody->forceActivationState(body->canSleep ? ACTIVE_TAG : DISABLE_DEACTIVATION);
  }
  // Bullet adds up how long a body has been slow; without the reset, that old time could send it
  // back to sleep early.
  body->rigidBody->setDeactivationTime(0);
}

bool PhysicsWorld::isSleeping(BodyId id) const {
  const BodyRecord* body = m_state->find(id);
  return body && body->rigidBody->getActivationState() == ISLAND_SLEEPING;
}

uint64_t PhysicsWorld::userValue(BodyId id) const {
  const BodyRecord* body = m_state->find(id);
  return body ? body->userValue : 0;
}

// A view into the body's own list: copy it before creating or destroying colliders of this body in
// a loop.
std::span<const ColliderId> PhysicsWorld::colliders(BodyId id) const {
  const BodyRecord* body = m_state->find(id);
  return body ? std::span<const ColliderId>(body->colliders) : std::span<const ColliderId>();
}

// ============================================================================ forces

namespace {

// The impulse (N·s) or force (N) Bullet should apply for a push in the given mode.
btVector3 linearAmount(const btRigidBody& rb, const Vec3& push, ForceMode mode) {
  // An inverse mass of 0 means immovable in Bullet; it gives mass 0, so per-mass pushes come to
  // nothing and no division by zero occurs.
  float mass = rb.getInvMass() > 0.0f ? 1.0f / rb.getInvMass() : 0.0f;
  // These two modes are multiplied by the mass that Bullet divides by again. For 1200 kg, a
  // VelocityChange of 2 m/s becomes 2400 N·s.
  bool perMass = mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange;
  return toBullet(perMass ? push * mass : push);
}

// The turning counterpart of linearAmount, with the inertia tensor in place of the mass. With an
// inertia of 4 kg·m² about y, a VelocityChange of 3 rad/s about y becomes 12 N·m·s.
btVector3 angularAmount(const btRigidBody& rb, const Vec3& push, ForceMode mode) {
  bool perInertia = mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange;
  if (!perInertia) return toBullet(push);
  // Inverse of the world inverse inertia, with locked axes left out of the inversion.
  btMatrix3x3 inertia = rb.getInvInertiaTensorWorld();
  // A singular matrix has no inverse, so the push is dropped instead of turning into infinities.
  if (inertia.determinant() == 0.0f) return btVector3(0, 0, 0);
  return inertia.inverse() * toBullet(push);
}

bool isImpulse(ForceMode mode) { return mode == ForceMode::Impulse || mode == ForceMode::VelocityChange; }

}  // namespace

void PhysicsWorld::addForce(BodyId id, const Vec3& force, ForceMode mode) {
  BodyRecord* body = m_state->find(id);
  if (!body || body->kinematic) return;
  btRigidBody& rb = *body->rigidBody;
  btVector3 amount = linearAmount(rb, force, mode);
  // An impulse changes the velocity here and now. Forces add up on the body until Bullet clears
  // them after its step, so a lasting push must be added again before each step.
  isImpulse(mode) ? rb.applyCentralImpulse(amount) : rb.applyCentralForce(amount);
  rb.activate(true);
}

void PhysicsWorld::addForceAtPoint(BodyId id, const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
  BodyRecord* body = m_state->find(id);
  if (!body || body->kinematic) return;
  btRigidBody& rb = *body->rigidBody;
  btVector3 amount = linearAmount(rb, force, mode);
  // Measured from the centre of mass, not the body origin, so a push through the centre of mass
  // causes no turn. The mass modes scale by mass alone; how fast the body turns still depends on
  // its inertia.
  btVector3 arm = toBullet(worldPoint) - rb.getCenterOfMassPosition();
  isImpulse(mode) ? rb.applyImpulse(amount, arm) : rb.applyForce(amount, arm);
  rb.activate(true);
}

void PhysicsWorld::addRelativeForce(BodyId id, const Vec3& localForce, ForceMode mode) {
  BodyRecord* body = m_state->find(id);
  if (!body) return;
  // Only the rotation is applied, since a force is a direction. addForce does the kinematic check
  // and the waking.
  addForce(id, fromBullet(body->rigidBody->getWorldTransform().getBasis() * toBullet(localForce)), mode);
}

void PhysicsWorld::addTorque(BodyId id, const Vec3& torque, ForceMode mode) {
  BodyRecord* body = m_state->find(id);
  if (!body || body->kinematic) return;
  btRigidBody& rb = *body->rigidBody;
  btVector3 amount = angularAmount(rb, torque, mode);
  isImpulse(mode) ? rb.applyTorqueImpulse(amount) : rb.applyTorque(amount);
  rb.activate(true);
}

void PhysicsWorld::addRelativeTorque(BodyId id, const Vec3& localTorque, ForceMode mode) {
  BodyRecord* body = m_state->find(id);
  if (!body) return;
  addTorque(id, fromBullet(body->rigidBody->getWorldTransform().getBasis() * toBullet(localTorque)), mode);
}

// ============================================================================ step

namespace {

// Start of Bullet's step, before forces are integrated: triggers on bodies (objects of their
// own) follow their body, then step actions push, so their impulses meet gravity in one solve.
void startStep(btDynamicsWorld* world, btScalar dt) {
  // The user info is the State that step() hands over along with this callback.
  auto& s = *static_cast<PhysicsWorld::State*>(world->getWorldUserInfo());
  // Triggers follow their bodies; one whose body stands where it stood when it was last placed
  // (a parked vehicle's boarding volume) stays put. Every other change of its place or of its
  // body's (code moving the body, the collider's own pose) places it at once.
  for (uint32_t slot : s.bodyTriggers) {
    ColliderRecord& trigger = s.colliders[slot];
    // An exact comparison is enough, because a resting body's transform is not rewritten with new
    // values. An empty placedFrom always leads to a placement.
    if (trigger.placedFrom && *trigger.placedFrom == s.bodies[trigger.body].rigidBody->getWorldTransform()) continue;
    s.placeObject(trigger);
  }
  for (btActionInterface* action : s.stepActions) action->updateAction(world, dt);
}

}  // namespace

// Order matters: last step's reports are cleared, velocities recorded, Bullet run, poses taken
// over, and contacts and broken joints gathered from the result.
void PhysicsWorld::step(float dt) {
  State& s = *m_state;
  auto start = std::chrono::steady_clock::now();
  // Decided anew each step, so triggers and actions added or removed since the last one are taken
  // into account.
  bool starts = !s.bodyTriggers.empty() || !s.stepActions.empty();
  // The last argument makes this a pre-tick callback, run before the step's collision detection
  // and solve.
  s.world.setInternalTickCallback(starts ? startStep : nullptr, &s, true);
  s.events.clear();
  // Left events gathered between steps become the head of the new list, and the pending list is
  // left empty for the next round.
  s.events.swap(s.pendingEvents);
  s.broken.clear();
  for (BodyRecord& body : s.bodies) {
    if (!body.alive) continue;
    // Taken now because the solver will have changed these by the time contacts are read, and
    // reports give the velocity before the step.
    body.velocityBefore = body.rigidBody->getLinearVelocity();
    body.spinBefore = body.rigidBody->getAngularVelocity();
  }
  const auto solverStart = std::chrono::steady_clock::now();
  // Zero substeps makes Bullet advance by exactly dt once, with no fixed slices or leftover time.
  // A dt of zero or less skips the simulation, yet the bookkeeping below still runs.
  if (dt > 0.0f) s.world.stepSimulation(dt, 0, dt);
  // startStep runs inside Bullet's step, so time spent in step actions counts here too.
  s.lastSolverMilliseconds = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - solverStart).count();

  s.moved.clear();
  for (uint32_t slot = 0; slot < s.bodies.size(); ++slot) {
    BodyRecord& body = s.bodies[slot];
    if (!body.alive) continue;
    // Done before the activity check, so a sleeping body ends with both frames equal and is drawn
    // at rest. A body that went from x = 1.0 to 1.1 and then slept has 1.1 in both.
    body.previous = body.current;
    if (!body.rigidBody->isActive()) continue;
    body.current = body.rigidBody->getWorldTransform();
    s.moved.push_back(s.bodyId(slot));
  }
  s.collectContactEvents();
  s.checkBreakableJoints();
  std::chrono::duration<float, std::milli> spent = std::chrono::steady_clock::now() - start;
  s.lastStepMilliseconds = spent.count();
}

Pose PhysicsWorld::interpolatedPose(BodyId id, float fraction) const {
  const BodyRecord* body = m_state->find(id);
  if (!body) return {};
  // Converted to body origins before blending, so the origin itself moves in a straight line even
  // when the centre of mass is off it. From x = 1 to x = 2, a fraction of 0.25 gives 1.25.
  Pose previous = bodyPoseOf(*body, body->previous);
  Pose current = bodyPoseOf(*body, body->current);
  return {lerp(previous.position, current.position, fraction), slerp(previous.rotation, current.rotation, fraction)};
}

// These three are views into lists that step() clears and refills, so read or copy them before the
// next step.
std::span<const BodyId> PhysicsWorld::movedBodies() const { return m_state->moved; }
std::span<const ContactEvent> PhysicsWorld::contactEvents() const { return m_state->events; }
std::span<const JointId> PhysicsWorld::brokenJoints() const { return m_state->broken; }

float PhysicsWorld::lastSolverMilliseconds() const { return m_state->lastSolverMilliseconds; }

PhysicsStats PhysicsWorld::stats() const {
  const State& s = *m_state;
  PhysicsStats stats;
  // Released slots stay in the list, so live records are counted instead of taking its size.
  for (const BodyRecord& body : s.bodies) stats.bodyCount += body.alive ? 1 : 0;
  for (const ColliderRecord& collider : s.colliders) stats.colliderCount += collider.alive ? 1 : 0;
  for (const JointRecord& joint : s.joints) stats.jointCount += joint.alive ? 1 : 0;
  // Taken from the last step's moved list, so bodies woken or put to sleep since then do not show
  // yet.
  stats.activeBodyCount = static_cast<int>(s.moved.size());
  stats.contactPairCount = static_cast<int>(s.pairs.size());
  stats.lastStepMilliseconds = s.lastStepMilliseconds;
  stats.lastSolverMilliseconds = s.lastSolverMilliseconds;
  return stats;
}

}  // namespace ravo
