// Bullet's world with its per-step passes narrowed to what can move (see DynamicsWorld).
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include "platform/physics/physics_world_state.h"

namespace ravo {

namespace {

// Where a kinematic body's or a body trigger's bounds were last taken; null for other objects.
std::optional<btTransform>* boundsFrameOf(PhysicsWorld::State& s, const btCollisionObject* object) {
  if (!object->isKinematicObject()) return nullptr;
  switch (static_cast<ObjectKind>(object->getUserIndex3())) {
    case ObjectKind::Body: return &s.bodies[static_cast<size_t>(object->getUserIndex2())].boundsFrame;
    case ObjectKind::BodyTrigger: return &s.colliders[static_cast<size_t>(object->getUserIndex())].boundsFrame;
    case ObjectKind::StaticCollider: return nullptr;
  }
  return nullptr;
}

// By our own mark, not Bullet's static flag: Bullet sets that on any body of mass 0 (kinematic).
bool isStaticCollider(const btCollisionObject* object) {
  return object->getUserIndex3() == static_cast<int>(ObjectKind::StaticCollider);
}

}  // namespace

const std::vector<btCollisionObject*>& DynamicsWorld::movers() {
  if (!m_moversStale) return m_movers;
  m_moversStale = false;
  m_movers.clear();
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject* object = m_collisionObjects[i];
    if (!isStaticCollider(object)) {
      m_movers.push_back(object);
      continue;
    }
    // What Bullet's island pass would leave on a static collider each step, left once.
    object->setIslandTag(-1);
    object->setCompanionId(-2);
    object->setHitFraction(1);
  }
  return m_movers;
}

void DynamicsWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
  m_moversStale = true;
  btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
}

void DynamicsWorld::removeCollisionObject(btCollisionObject* object) {
  m_moversStale = true;
  btDiscreteDynamicsWorld::removeCollisionObject(object);
}

void DynamicsWorld::addRigidBody(btRigidBody* body) {
  m_moversStale = true;
  btDiscreteDynamicsWorld::addRigidBody(body);
}

void DynamicsWorld::addRigidBody(btRigidBody* body, int group, int mask) {
  m_moversStale = true;
  btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
}

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
  m_moversStale = true;
  btDiscreteDynamicsWorld::removeRigidBody(body);
}

void DynamicsWorld::internalSingleStepSimulation(btScalar timeStep) {
  ++state->stepCount;
  btDiscreteDynamicsWorld::internalSingleStepSimulation(timeStep);
}

void DynamicsWorld::updateAabbs() {
  for (btCollisionObject* object : movers()) {
    if (!object->isActive()) continue;
    if (std::optional<btTransform>* frame = boundsFrameOf(*state, object)) {
      if (*frame && **frame == object->getWorldTransform()) continue;
      *frame = object->getWorldTransform();
    }
    updateSingleAabb(object);
  }
}

void DynamicsWorld::saveKinematicState(btScalar timeStep) {
  for (btCollisionObject* object : movers()) {
    btRigidBody* body = btRigidBody::upcast(object);
    // The velocity the solver sees a kinematic body move at, from its last two places.
    if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject()) {
      body->saveKinematicState(timeStep);
    }
  }
}

namespace {

bool solverMoves(const btCollisionObject* object) { return object && !object->isStaticOrKinematicObject(); }

}  // namespace

// Islands: bodies the solver moves, joined by touching pairs, predictive contacts and enabled
// joints. Each such body gets its index among them, then its island's; the rest get none.
void DynamicsWorld::calculateSimulationIslands() {
  btSimulationIslandManager& islands = *getSimulationIslandManager();
  const std::vector<btCollisionObject*>& objects = movers();
  int count = 0;
  for (btCollisionObject* object : objects) {
    if (solverMoves(object)) object->setIslandTag(count++);
    object->setCompanionId(-1);
    object->setHitFraction(1);
  }
  islands.initUnionFind(count);
  islands.findUnions(getDispatcher(), this);
  btUnionFind& unions = islands.getUnionFind();
  for (int i = 0; i < m_predictiveManifolds.size(); ++i) {
    const btCollisionObject* a = m_predictiveManifolds[i]->getBody0();
    const btCollisionObject* b = m_predictiveManifolds[i]->getBody1();
    if (solverMoves(a) && solverMoves(b)) unions.unite(a->getIslandTag(), b->getIslandTag());
  }
  for (int i = 0; i < m_constraints.size(); ++i) {
    const btTypedConstraint& joint = *m_constraints[i];
    if (!joint.isEnabled()) continue;
    const btRigidBody& a = joint.getRigidBodyA();
    const btRigidBody& b = joint.getRigidBodyB();
    if (solverMoves(&a) && solverMoves(&b)) unions.unite(a.getIslandTag(), b.getIslandTag());
  }
  int index = 0;
  for (btCollisionObject* object : objects) {
    if (!solverMoves(object)) {
      object->setIslandTag(-1);
      object->setCompanionId(-2);
      continue;
    }
    object->setIslandTag(unions.find(index));
    unions.getElement(index).m_sz = object->getWorldArrayIndex();  // where the solver finds it
    object->setCompanionId(-1);
    ++index;
  }
}

}  // namespace ravo
