#include "bullet_mirror.h"

namespace ravo::bench {

struct BulletMirror::Copy {
  const btCollisionObject* source = nullptr;
  const btCollisionShape* shape = nullptr;  // the source's, shared
  int flags = 0, group = 0, mask = 0;       // as the copy was made
  uint64_t stamp = 0;                       // the last sync that found the source
  std::unique_ptr<btCollisionObject> object;  // a btRigidBody for source bodies
  std::unique_ptr<PlainVehicle> vehicle;      // on this copy, going before it
};

namespace {

constexpr int kOwnFlags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;  // our world's hook, left off

btVector3 inverted(const btVector3& v) {
  auto one = [](btScalar x) { return x > 0 ? 1 / x : btScalar(0); };
  return {one(v.x()), one(v.y()), one(v.z())};
}

}  // namespace

BulletMirror::BulletMirror(btDiscreteDynamicsWorld& source) : source_(source) {
  world_.setGravity(source.getGravity());
  world_.getSolverInfo() = source.getSolverInfo();
  world_.setForceUpdateAllAabbs(source.getForceUpdateAllAabbs());
  world_.getPairCache()->setOverlapFilterCallback(&filter_);
}

BulletMirror::~BulletMirror() {
  while (!copies_.empty()) drop(copies_.begin()->first);
}

bool BulletMirror::Filter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask)) return false;
  if (!(b->m_collisionFilterGroup & a->m_collisionFilterMask)) return false;
  // User index 2 carries the source's body slot (-1 for static colliders).
  const int bodyA = static_cast<const btCollisionObject*>(a->m_clientObject)->getUserIndex2();
  const int bodyB = static_cast<const btCollisionObject*>(b->m_clientObject)->getUserIndex2();
  if (bodyA < 0 && bodyB < 0) return false;
  return bodyA != bodyB;
}

void BulletMirror::addVehicle(const btRigidBody* chassis, const VehicleTuning& tuning) { wanted_.insert_or_assign(chassis, tuning); }

PlainVehicle* BulletMirror::vehicle(const btRigidBody* chassis) {
  auto it = copies_.find(chassis);
  return it == copies_.end() ? nullptr : it->second->vehicle.get();
}

bool BulletMirror::stillMatches(const Copy& copy, const btCollisionObject& source) const {
  const btBroadphaseProxy* proxy = source.getBroadphaseHandle();
  return copy.shape == source.getCollisionShape() && copy.flags == (source.getCollisionFlags() & ~kOwnFlags) &&
         copy.group == proxy->m_collisionFilterGroup && copy.mask == proxy->m_collisionFilterMask &&
         copy.object->getInternalType() == source.getInternalType();
}

std::unique_ptr<BulletMirror::Copy> BulletMirror::makeCopy(const btCollisionObject& source) {
  auto copy = std::make_unique<Copy>();
  copy->source = &source;
  copy->shape = source.getCollisionShape();
  copy->flags = source.getCollisionFlags() & ~kOwnFlags;
  copy->group = source.getBroadphaseHandle()->m_collisionFilterGroup;
  copy->mask = source.getBroadphaseHandle()->m_collisionFilterMask;
  auto* shape = const_cast<btCollisionShape*>(copy->shape);
  if (const btRigidBody* from = btRigidBody::upcast(&source)) {
    const btScalar mass = from->getInvMass() > 0 ? 1 / from->getInvMass() : 0;
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inverted(from->getInvInertiaDiagLocal()));
    info.m_linearDamping = from->getLinearDamping();
    info.m_angularDamping = from->getAngularDamping();
    info.m_linearSleepingThreshold = from->getLinearSleepingThreshold();
    info.m_angularSleepingThreshold = from->getAngularSleepingThreshold();
    info.m_startWorldTransform = from->getWorldTransform();
    auto body = std::make_unique<btRigidBody>(info);
    body->setCollisionFlags(copy->flags);  // after the constructor, which marks massless bodies static
    body->setFlags(from->getFlags());
    body->setLinearFactor(from->getLinearFactor());
    body->setAngularFactor(from->getAngularFactor());
    body->setInterpolationWorldTransform(from->getInterpolationWorldTransform());
    body->setLinearVelocity(from->getLinearVelocity());
    body->setAngularVelocity(from->getAngularVelocity());
    body->setUserIndex2(source.getUserIndex2());
    world_.addRigidBody(body.get(), copy->group, copy->mask);
    if (!body->isStaticOrKinematicObject()) body->setGravity(from->getGravity());
    copy->object = std::move(body);
  } else {
    copy->object = std::make_unique<btCollisionObject>();
    copy->object->setCollisionShape(shape);
    copy->object->setCollisionFlags(copy->flags);
    copy->object->setWorldTransform(source.getWorldTransform());
    copy->object->setUserIndex2(source.getUserIndex2());
    world_.addCollisionObject(copy->object.get(), copy->group, copy->mask);
  }
  copy->object->setFriction(source.getFriction());
  copy->object->setRestitution(source.getRestitution());
  return copy;
}

void BulletMirror::follow(Copy& copy) {
  const btCollisionObject& source = *copy.source;
  btRigidBody* body = btRigidBody::upcast(copy.object.get());
  if (!body) {
    if (copy.object->getWorldTransform() == source.getWorldTransform()) return;
    copy.object->setWorldTransform(source.getWorldTransform());
    world_.updateSingleAabb(copy.object.get());
    return;
  }
  const btRigidBody& from = *btRigidBody::upcast(&source);
  body->forceActivationState(from.getActivationState());
  body->setDeactivationTime(from.getDeactivationTime());
  if (body->isKinematicObject()) {
    body->setWorldTransform(source.getWorldTransform());  // Bullet takes the move as its velocity
    return;
  }
  if (body->getInvMass() != from.getInvMass() || body->getInvInertiaDiagLocal() != from.getInvInertiaDiagLocal()) {
    const btScalar mass = from.getInvMass() > 0 ? 1 / from.getInvMass() : 0;
    body->setMassProps(mass, inverted(from.getInvInertiaDiagLocal()));
    body->setGravity(from.getGravity());
  }
  body->setDamping(from.getLinearDamping(), from.getAngularDamping());
  body->setWorldTransform(source.getWorldTransform());
  body->setInterpolationWorldTransform(source.getInterpolationWorldTransform());
  body->setLinearVelocity(from.getLinearVelocity());
  body->setAngularVelocity(from.getAngularVelocity());
  body->updateInertiaTensor();
}

void BulletMirror::drop(const btCollisionObject* source) {
  auto it = copies_.find(source);
  if (it == copies_.end()) return;
  it->second->vehicle.reset();
  if (btRigidBody* body = btRigidBody::upcast(it->second->object.get())) {
    world_.removeRigidBody(body);
  } else {
    world_.removeCollisionObject(it->second->object.get());
  }
  copies_.erase(it);
}

void BulletMirror::sync() {
  const uint64_t stamp = ++stamp_;
  const btCollisionObjectArray& objects = source_.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    const btCollisionObject* source = objects[i];
    auto it = copies_.find(source);
    if (it != copies_.end() && !stillMatches(*it->second, *source)) {
      drop(source);
      it = copies_.end();
    }
    if (it == copies_.end()) it = copies_.emplace(source, makeCopy(*source)).first;
    it->second->stamp = stamp;
    follow(*it->second);
  }
  gone_.clear();
  for (const auto& [source, copy] : copies_) {
    if (copy->stamp != stamp) gone_.push_back(source);
  }
  for (const btCollisionObject* gone : gone_) drop(gone);
  for (const auto& [chassis, tuning] : wanted_) {
    auto it = copies_.find(chassis);
    if (it == copies_.end() || it->second->vehicle) continue;
    it->second->vehicle = std::make_unique<PlainVehicle>(world_, *btRigidBody::upcast(it->second->object.get()), tuning);
  }
}

void BulletMirror::step(float dt) { world_.stepSimulation(dt, 0, dt); }

}  // namespace ravo::bench
