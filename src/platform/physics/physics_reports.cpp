// Contact reports from Bullet's contact manifolds, and the filters that decide which pairs exist.
//
// Triggers are collision objects without contact response: Bullet still builds their manifolds,
// so one scan of the dispatcher's manifolds after each step finds collisions and trigger overlaps
// alike. The scan is sorted by collider pair and merged with the pairs of the previous step.
#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include "platform/physics/physics_world.h"
#include "platform/physics/physics_world_state.h"

namespace ravo {

namespace {

// The collider behind a shape of ours (its user pointer is the world state), else behind the
// object when the shape is a part Bullet made on the fly (a triangle of a mesh).
const ColliderRecord* colliderBehind(const btCollisionObjectWrapper* wrapper) {
  const btCollisionShape* shape = wrapper->getCollisionShape();
  if (auto* state = static_cast<const PhysicsWorld::State*>(shape->getUserPointer())) {
    return &state->colliders[static_cast<size_t>(shape->getUserIndex())];
  }
  const btCollisionObject* object = wrapper->getCollisionObject();
  auto* state = static_cast<const PhysicsWorld::State*>(object->getCollisionShape()->getUserPointer());
  if (!state || object->getUserIndex() < 0) return nullptr;
  return &state->colliders[static_cast<size_t>(object->getUserIndex())];
}

// A body sliding over the edge two triangles of a mesh share (the ground's, every 10 m) can touch
// the edge itself and get its normal, which leans across the surface: a kick that throws a landing
// aeroplane's wheels up and over. Bullet's edge table (made at the mesh's first solid contact)
// puts such normals back to the face. A trigger's touch has no response and reports no points,
// so it needs neither. Bullet's convex-against-mesh contacts always have the mesh as B.
void smoothMeshEdges(btManifoldPoint& point, const btCollisionObjectWrapper* other,
                     const btCollisionObjectWrapper* mesh, int meshPart, int meshTriangle) {
  if (mesh->getCollisionShape()->getShapeType() != TRIANGLE_SHAPE_PROXYTYPE) return;
  if (!other->getCollisionObject()->hasContactResponse() || !mesh->getCollisionObject()->hasContactResponse()) return;
  // The wrappers are Bullet's read-only view; the record is ours to complete.
  if (const ColliderRecord* record = colliderBehind(mesh)) makeMeshEdges(const_cast<ColliderRecord&>(*record));
  btAdjustInternalEdgeContacts(point, mesh, other, meshPart, meshTriangle);
}

// Friction and bounce of the two colliders (children of a compound have their own), and mesh
// edges smoothed.
bool combineMaterials(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int, int,
                      const btCollisionObjectWrapper* wrapper1, int part1, int index1) {
  smoothMeshEdges(point, wrapper0, wrapper1, part1, index1);
  const ColliderRecord* a = colliderBehind(wrapper0);
  const ColliderRecord* b = colliderBehind(wrapper1);
  if (!a || !b) return false;
  point.m_combinedFriction = std::sqrt(std::max(a->friction, 0.0f) * std::max(b->friction, 0.0f));
  point.m_combinedRestitution = std::max(a->bounce, b->bounce);
  return true;
}

// Layers of the children of compound bodies, which share one broadphase entry.
bool childLayersCollide(const btCollisionShape* shape0, const btCollisionShape* shape1) {
  auto* state = static_cast<const PhysicsWorld::State*>(shape0->getUserPointer());
  if (!state || state != shape1->getUserPointer()) return true;
  int layer0 = state->colliders[static_cast<size_t>(shape0->getUserIndex())].layer;
  int layer1 = state->colliders[static_cast<size_t>(shape1->getUserIndex())].layer;
  return (state->layerRows[static_cast<size_t>(layer0)] >> layer1) & 1u;
}

// A run of points of one manifold that belong to one pair of colliders (a whole manifold, but
// where a compound's children share one).
struct Touch {
  TouchingPair pair;
  const btPersistentManifold* manifold = nullptr;
  int point = 0;         // the first
  int count = 1;
  bool swapped = false;  // the pair's a is the manifold's second object
};

// Velocity of a body's point as it was before the step: the speed of the impact, not the
// velocity the solver left.
Vec3 velocityAt(const PhysicsWorld::State& s, const btCollisionObject* object, const btVector3& point) {
  if (static_cast<ObjectKind>(object->getUserIndex3()) != ObjectKind::Body) return {};
  const BodyRecord& body = s.bodies[static_cast<size_t>(object->getUserIndex2())];
  btVector3 arm = point - body.rigidBody->getCenterOfMassPosition();
  return fromBullet(body.velocityBefore + body.spinBefore.cross(arm));
}

}  // namespace

// Global hooks of Bullet; they only act on shapes and objects that carry our marks.
void installBulletHooks() {
  gContactAddedCallback = combineMaterials;
  gCompoundChildShapePairCallback = childLayersCollide;
  gCompoundCompoundChildShapePairCallback = childLayersCollide;
}

namespace {

// A kinematic body's solid colliders (its triggers are objects of their own).
bool movedByCodeOnly(const btCollisionObject* object) {
  return object->getUserIndex3() == static_cast<int>(ObjectKind::Body) && object->isKinematicObject();
}

bool solidStatic(const btCollisionObject* object) {
  return object->getUserIndex3() == static_cast<int>(ObjectKind::StaticCollider) && object->hasContactResponse();
}

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
  if (!(proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask)) return false;
  if (!(proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask)) return false;
  const auto* object0 = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
  const auto* object1 = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
  const int body0 = object0->getUserIndex2();
  const int body1 = object1->getUserIndex2();
  if (body0 < 0 && body1 < 0) return false;  // two static colliders never meet
  if (body0 == body1) return false;          // nor does a body meet itself (its own triggers)
  // Nor a kinematic body and a solid static collider: neither can push the other, so Bullet
  // would only run their narrow phase every step to find contacts it never answers (a traffic
  // car against its road). Bullet's own default filters leave such pairs out the same way.
  return !(movedByCodeOnly(object0) && solidStatic(object1)) && !(movedByCodeOnly(object1) && solidStatic(object0));
}

void narrowPhase(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  const auto body = static_cast<int>(ObjectKind::Body);
  auto* s = static_cast<const PhysicsWorld::State*>(a->getCollisionShape()->getUserPointer());
  const bool ours = s && b->getCollisionShape()->getUserPointer() == s;
  if (pair.m_algorithm && ours && a->getUserIndex3() != body && b->getUserIndex3() != body) {
    const uint64_t placed = std::max(s->colliders[static_cast<size_t>(a->getUserIndex())].placedAtStep,
                                     s->colliders[static_cast<size_t>(b->getUserIndex())].placedAtStep);
    if (placed + 2 < s->stepCount) return;
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

ColliderId PhysicsWorld::State::colliderAt(const btCollisionObject* object, int childIndex) const {
  switch (static_cast<ObjectKind>(object->getUserIndex3())) {
    case ObjectKind::Body: {
      const std::vector<uint32_t>& children = bodies[static_cast<size_t>(object->getUserIndex2())].childColliders;
      if (childIndex >= 0 && static_cast<size_t>(childIndex) < children.size()) {
        return colliderId(children[static_cast<size_t>(childIndex)]);
      }
      return children.size() == 1 ? colliderId(children[0]) : ColliderId{};
    }
    case ObjectKind::StaticCollider:
    case ObjectKind::BodyTrigger:
      return colliderId(static_cast<uint32_t>(object->getUserIndex()));
  }
  return {};
}

namespace {

ContactEvent eventFor(const PhysicsWorld::State& s, const TouchingPair& pair, ContactPhase phase) {
  const ColliderRecord& a = s.colliders[pair.a.index];
  const ColliderRecord& b = s.colliders[pair.b.index];
  ContactEvent event;
  event.phase = phase;
  event.isTrigger = pair.isTrigger;
  event.a = pair.a;
  event.b = pair.b;
  event.bodyA = a.body == kNoSlot ? BodyId{} : s.bodyId(a.body);
  event.bodyB = b.body == kNoSlot ? BodyId{} : s.bodyId(b.body);
  event.userValueA = a.userValue;
  event.userValueB = b.userValue;
  return event;
}

void addPoint(const PhysicsWorld::State& s, ContactEvent& event, const Touch& touch, int index) {
  const btManifoldPoint& point = touch.manifold->getContactPoint(index);
  btVector3 middle = (point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f;
  // Bullet's normal points from the manifold's second object towards its first.
  Vec3 normal = fromBullet(point.m_normalWorldOnB) * (touch.swapped ? -1.0f : 1.0f);
  if (event.points.empty()) {
    const btCollisionObject* first = touch.manifold->getBody0();
    const btCollisionObject* second = touch.manifold->getBody1();
    if (touch.swapped) std::swap(first, second);
    event.relativeVelocity = velocityAt(s, first, middle) - velocityAt(s, second, middle);
  }
  event.points.push_back({fromBullet(middle), normal, point.getDistance()});
  event.impulse += normal * point.getAppliedImpulse();
}

}  // namespace

void PhysicsWorld::State::collectContactEvents() {
  // Scratch lists kept between steps so a step allocates nothing once they have grown.
  static thread_local std::vector<Touch> touches;
  touches.clear();
  int manifoldCount = dispatcher.getNumManifolds();
  for (int m = 0; m < manifoldCount; ++m) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
    int count = manifold->getNumContacts();
    for (int p = 0; p < count; ++p) {
      const btManifoldPoint& point = manifold->getContactPoint(p);
      ColliderId a = colliderAt(manifold->getBody0(), point.m_index0);
      ColliderId b = colliderAt(manifold->getBody1(), point.m_index1);
      if (!a.isValid() || !b.isValid() || a == b) continue;
      bool swapped = b < a;
      if (swapped) std::swap(a, b);
      if (!touches.empty()) {
        Touch& last = touches.back();
        if (last.manifold == manifold && last.pair == TouchingPair{a, b} && last.point + last.count == p) {
          ++last.count;
          continue;
        }
      }
      bool trigger = colliders[a.index].trigger || colliders[b.index].trigger;
      touches.push_back({{a, b, trigger}, manifold, p, 1, swapped});
    }
  }
  std::stable_sort(touches.begin(), touches.end(),
                   [](const Touch& x, const Touch& y) { return x.pair < y.pair; });

  // Merge with the previous pairs: both lists are sorted, so events come out sorted by pair.
  static thread_local std::vector<TouchingPair> current;
  current.clear();
  size_t previous = 0;
  for (size_t t = 0; t < touches.size();) {
    const TouchingPair& pair = touches[t].pair;
    for (; previous < pairs.size() && pairs[previous] < pair; ++previous) {
      events.push_back(eventFor(*this, pairs[previous], ContactPhase::Left));
    }
    bool known = previous < pairs.size() && pairs[previous] == pair;
    previous += known ? 1 : 0;
    ContactEvent event = eventFor(*this, pair, known ? ContactPhase::Stayed : ContactPhase::Entered);
    for (; t < touches.size() && touches[t].pair == pair; ++t) {
      for (int p = 0; p < touches[t].count && !pair.isTrigger; ++p) addPoint(*this, event, touches[t], touches[t].point + p);
    }
    events.push_back(std::move(event));
    current.push_back(pair);
  }
  for (; previous < pairs.size(); ++previous) events.push_back(eventFor(*this, pairs[previous], ContactPhase::Left));
  pairs.swap(current);
}

void PhysicsWorld::State::leaveAllPairsOf(ColliderId collider) {
  auto involved = [&](const TouchingPair& pair) { return pair.a == collider || pair.b == collider; };
  for (const TouchingPair& pair : pairs) {
    if (involved(pair)) pendingEvents.push_back(eventFor(*this, pair, ContactPhase::Left));
  }
  std::erase_if(pairs, involved);
}

}  // namespace ravo
