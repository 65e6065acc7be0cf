// Scene queries: rays, sphere sweeps and sphere overlaps with layer masks and ignore lists.
#include <algorithm>

#include "platform/physics/physics_world.h"
#include "platform/physics/physics_world_state.h"
#include "platform/physics/ray_shapes.h"

namespace ravo {

namespace {

// Whether a query may hit an object at all, and then a given collider of it.
struct HitRules {
  const PhysicsWorld::State& state;
  const QueryFilter& filter;

  bool ignoresBody(int slot) const {
    // Static colliders carry a negative body slot, so an ignored body can never exclude them.
    if (slot < 0) return false;
    BodyId body = state.bodyId(static_cast<uint32_t>(slot));
    return std::find(filter.ignoreBodies.begin(), filter.ignoreBodies.end(), body) != filter.ignoreBodies.end();
  }

  // The early test, run from needsCollision on whole objects. It cannot look at layers, because
  // one compound body may hold children on several layers; that waits for the collider overload
  // once the child is known.
  bool accepts(const btCollisionObject* object) const {
    int kind = object->getUserIndex3();
    if (kind != static_cast<int>(ObjectKind::Body) && kind != static_cast<int>(ObjectKind::StaticCollider) &&
        kind != static_cast<int>(ObjectKind::BodyTrigger)) {
      return false;
    }
    // Objects of this kind hold only triggers, so they can be dropped whole. A static trigger
    // still passes here and is turned down by its collider record below.
    if (kind == static_cast<int>(ObjectKind::BodyTrigger) && !filter.includeTriggers) return false;
    return !ignoresBody(object->getUserIndex2());
  }

  bool accepts(ColliderId id) const {
    // colliderAt gives an invalid id when a body has several children or none and the child index
    // picks none of them.
    if (!id.isValid()) return false;
    const ColliderRecord& collider = state.colliders[id.index];
    if (collider.trigger && !filter.includeTriggers) return false;
    // Bit n of the mask stands for layer n: a mask of 8 (binary 1000) accepts layer 3 and turns
    // down the others.
    if (!((filter.layerMask >> collider.layer) & 1u)) return false;
    return std::find(filter.ignoreColliders.begin(), filter.ignoreColliders.end(), id) ==
           filter.ignoreColliders.end();
  }

  QueryHit hit(ColliderId id, const btVector3& point, const btVector3& normal, float distance) const {
    const ColliderRecord& collider = state.colliders[id.index];
    BodyId body = collider.body == kNoSlot ? BodyId{} : state.bodyId(collider.body);
    return {id, body, collider.userValue, fromBullet(point), fromBullet(normal.normalized()), distance};
  }

  // A ray or sweep result as a hit, or nothing when the filter turns its collider down. Bullet
  // gives the normal in the hit object's frame unless normalInWorld.
  std::optional<QueryHit> sweptHit(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* shape,
                                   const btVector3& point, const btVector3& normal, bool normalInWorld,
                                   float distance) const {
    // For a compound, m_triangleIndex holds the child's index; for a static mesh it is a triangle,
    // which colliderAt ignores. With no shape info, -1 still resolves a static collider, a body
    // trigger or a body with a single child.
    ColliderId id = state.colliderAt(object, shape ? shape->m_triangleIndex : -1);
    if (!accepts(id)) return std::nullopt;
    return hit(id, point, normalInWorld ? normal : object->getWorldTransform().getBasis() * normal, distance);
  }
};

// Keeps the nearest hit, or every hit (nearest per collider) when collecting all.
struct HitList {
  bool all = false;
  std::optional<QueryHit> nearest;  // when not collecting all
  std::vector<QueryHit> hits;

  // When only the nearest is wanted, the new hit replaces the old without comparing distances.
  // That is right only because the collectors lower m_closestHitFraction after each accepted hit,
  // so Bullet reports nothing farther.
  void add(const QueryHit& hit) {
    if (!all) {
      nearest = hit;
      return;
    }
    // One collider can be reported several times, for instance by several triangles of a mesh.
    // Hits at 4 m and then 2.5 m on the same collider leave one entry, at 2.5 m.
    auto same = std::find_if(hits.begin(), hits.end(), [&](const QueryHit& h) { return h.collider == hit.collider; });
    if (same == hits.end()) {
      hits.push_back(hit);
    } else if (hit.distance < same->distance) {
      *same = hit;
    }
  }

  void sort() {
    // Equal distances fall back to the collider id, so the order does not depend on how Bullet
    // walked the scene.
    std::sort(hits.begin(), hits.end(), [](const QueryHit& a, const QueryHit& b) {
      return a.distance != b.distance ? a.distance < b.distance : a.collider < b.collider;
    });
  }
};

struct RayCollector : btCollisionWorld::RayResultCallback {
  HitRules rules;
  HitList list;
  float length;

  RayCollector(HitRules r, bool all, float maxDistance) : rules(r), length(maxDistance) { list.all = all; }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return rules.accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorld) override {
    // The hit fraction runs from 0 to 1 along the ray: 0.25 on a 40 m ray is a distance of 10 m,
    // with the point a quarter of the way from `from` to `to`.
    std::optional<QueryHit> hit = rules.sweptHit(result.m_collisionObject, result.m_localShapeInfo,
                                                 from.lerp(to, result.m_hitFraction), result.m_hitNormalLocal,
                                                 normalInWorld, result.m_hitFraction * length);
    // Returning the fraction unchanged keeps the ray at its present length, so a collider behind
    // the rejected one can still be found.
    if (!hit) return m_closestHitFraction;
    list.add(*hit);
    m_collisionObject = result.m_collisionObject;
    // Shortening the ray here would hide farther colliders from raycastAll, so it happens only in
    // the nearest-hit case.
    if (!list.all) m_closestHitFraction = result.m_hitFraction;
    return m_closestHitFraction;
  }

  // Not set by the constructor: the caller must fill both with the same ends it casts between,
  // before the cast.
  btVector3 from, to;
};

struct SweepCollector : btCollisionWorld::ConvexResultCallback {
  HitRules rules;
  HitList list;
  float length;

  SweepCollector(HitRules r, float maxDistance) : rules(r), length(maxDistance) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return rules.accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorld) override {
    // Despite its name, m_hitPointLocal is in world space, so it is passed on as it is. The
    // distance is how far the sphere's centre travelled: a 0.5 m sphere sent straight at a wall 10
    // m away reports 9.5 m.
    std::optional<QueryHit> hit = rules.sweptHit(result.m_hitCollisionObject, result.m_localShapeInfo,
                                                 result.m_hitPointLocal, result.m_hitNormalLocal, normalInWorld,
                                                 result.m_hitFraction * length);
    if (!hit) return m_closestHitFraction;
    list.add(*hit);
    m_closestHitFraction = result.m_hitFraction;
    return m_closestHitFraction;
  }
};

// Bullet calls this for each contact point, so a collider may arrive more than once. All distances
// are 0, so HitList keeps the first point of each collider.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
  HitRules rules;
  HitList list;
  const btCollisionObject* probe;

  OverlapCollector(HitRules r, const btCollisionObject* p) : rules(r), probe(p) { list.all = true; }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return rules.accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }

  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int, int index0,
                           const btCollisionObjectWrapper* wrapper1, int, int index1) override {
    // Bullet may hand over the two objects in either order, so the probe's side is worked out for
    // each point.
    bool probeFirst = wrapper0->getCollisionObject() == probe;
    const btCollisionObject* other = probeFirst ? wrapper1->getCollisionObject() : wrapper0->getCollisionObject();
    ColliderId id = rules.state.colliderAt(other, probeFirst ? index1 : index0);
    if (!rules.accepts(id)) return 0;
    // The normal points from the second object to the first; turn it away from the hit surface.
    btVector3 normal = probeFirst ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
    btVector3 where = probeFirst ? point.getPositionWorldOnB() : point.getPositionWorldOnA();
    list.add(rules.hit(id, where, normal, 0.0f));
    return 0;
  }
};

// A nearest-hit ray for solid colliders that writes straight into the caller's contact, with one
// ignored body and no lists to search. The contact's point is left for rayPastBody to fill in.
struct LeanRay : btCollisionWorld::RayResultCallback {
  const PhysicsWorld::State& state;
  int ignoredSlot;
  uint32_t layerMask;
  RayContact& contact;

  LeanRay(const PhysicsWorld::State& s, int ignored, uint32_t mask, RayContact& c)
      : state(s), ignoredSlot(ignored), layerMask(mask), contact(c) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    int kind = object->getUserIndex3();
    bool solid = kind == static_cast<int>(ObjectKind::Body) || kind == static_cast<int>(ObjectKind::StaticCollider);
    return solid && object->getUserIndex2() != ignoredSlot;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorld) override {
    int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    ColliderId id = state.colliderAt(result.m_collisionObject, child);
    if (!id.isValid()) return m_closestHitFraction;
    const ColliderRecord& collider = state.colliders[id.index];
    // Triggers are tested again because a static trigger has the same object kind as a solid
    // static collider and so gets past needsCollision.
    if (collider.trigger || !((layerMask >> collider.layer) & 1u)) return m_closestHitFraction;
    // From here on Bullet reports only nearer hits, so a later accepted one may simply overwrite
    // the contact.
    m_closestHitFraction = result.m_hitFraction;
    m_collisionObject = result.m_collisionObject;
    contact.normal = normalInWorld ? result.m_hitNormalLocal
                                   : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    contact.fraction = result.m_hitFraction;
    contact.collider = id;
    return m_closestHitFraction;
  }
};

// Guards the normalizing of the direction, which needs a length above zero. A NaN fails both
// comparisons and is refused too.
bool usable(const Vec3& direction, float maxDistance) {
  return maxDistance > 0.0f && direction.lengthSquared() > kEpsilon;
}

}  // namespace

std::optional<QueryHit> PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                              const QueryFilter& filter) const {
  if (!usable(direction, maxDistance)) return std::nullopt;
  RayCollector collector({*m_state, filter}, false, maxDistance);
  collector.from = toBullet(origin);
  // The direction need not be a unit vector: (0, 0, 2) with a maxDistance of 10 ends 10 m from the
  // origin, not 20.
  collector.to = toBullet(origin + direction.normalized() * maxDistance);
  castRay(m_state->world, collector.from, collector.to, collector);
  return collector.list.nearest;
}

std::vector<QueryHit> PhysicsWorld::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                               const QueryFilter& filter) const {
  if (!usable(direction, maxDistance)) return {};
  RayCollector collector({*m_state, filter}, true, maxDistance);
  collector.from = toBullet(origin);
  collector.to = toBullet(origin + direction.normalized() * maxDistance);
  castRay(m_state->world, collector.from, collector.to, collector);
  collector.list.sort();
  // A member of a local is not moved implicitly on return, so without std::move the list would be
  // copied.
  return std::move(collector.list.hits);
}

std::optional<QueryHit> PhysicsWorld::sphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                                 float maxDistance, const QueryFilter& filter) const {
  // Written as a negated comparison so that a NaN radius is refused along with zero and negative
  // ones.
  if (!usable(direction, maxDistance) || !(radius > 0.0f)) return std::nullopt;
  btSphereShape sphere(radius);
  btTransform from(btQuaternion::getIdentity(), toBullet(origin));
  btTransform to(btQuaternion::getIdentity(), toBullet(origin + direction.normalized() * maxDistance));
  SweepCollector collector({*m_state, filter}, maxDistance);
  m_state->world.convexSweepTest(&sphere, from, to, collector);
  return collector.list.nearest;
}

std::vector<QueryHit> PhysicsWorld::overlapSphere(const Vec3& center, float radius, const QueryFilter& filter) const {
  if (!(radius > 0.0f)) return {};
  btSphereShape sphere(radius);
  // The probe is never added to the world: contactTest takes it from the stack, so nothing has to
  // be removed afterwards and it cannot find itself.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBullet(center)));
  OverlapCollector collector({*m_state, filter}, &probe);
  m_state->world.contactTest(&probe, collector);
  // Distances are all 0 here, so the collider id alone gives a repeatable order.
  std::sort(collector.list.hits.begin(), collector.list.hits.end(),
            [](const QueryHit& a, const QueryHit& b) { return a.collider < b.collider; });
  return std::move(collector.list.hits);
}

bool rayPastBody(const PhysicsWorld& world, const RayBundle& bundle, const btVector3& from, const btVector3& to,
                 BodyId ignored, uint32_t layerMask, RayContact& contact) {
  const PhysicsWorld::State& s = stateOf(world);
  // An id that no longer finds a body ignores nothing. The value is -2 because -1 is Bullet's
  // default for the second user index and would match objects that kept it.
  int ignoredSlot = s.find(ignored) ? static_cast<int>(ignored.index) : -2;
  LeanRay ray(s, ignoredSlot, layerMask, contact);
  bundle.cast(s.world, from, to, ray);
  // On a miss the caller's contact is left untouched by the ray, since only an accepted hit writes
  // to it.
  if (!ray.hasHit()) return false;
  contact.point = from.lerp(to, contact.fraction);
  contact.normal.normalize();
  return true;
}

}  // namespace ravo
