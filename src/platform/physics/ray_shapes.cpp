// Rays through the world with the exact box test; see ray_shapes.h.
#include "platform/physics/ray_shapes.h"

#include <algorithm>

namespace ravo {

bool rayIntoBox(const btTransform& pose, const btVector3& halfExtents, const btVector3& from, const btVector3& to,
                float maxFraction, ShapeEntry& entry) {
  const btVector3 start = pose.invXform(from);
  const btVector3 path = pose.getBasis().transpose() * (to - from);
  float enter = -1.0f;  // the latest entry into a slab; every start inside a slab leaves it below 0
  float leave = maxFraction;
  int faceAxis = 0;       // of the slab entered last
  float faceSide = 0.0f;  // +1 through its high face, -1 through its low one
  for (int axis = 0; axis < 3; ++axis) {
    const float low = -halfExtents[axis] - start[axis];
    const float high = halfExtents[axis] - start[axis];
    if (path[axis] == 0.0f) {
      if (low > 0.0f || high < 0.0f) return false;  // runs beside the slab
      continue;
    }
    const float inverse = 1.0f / path[axis];
    const bool rising = path[axis] > 0.0f;
    const float near = (rising ? low : high) * inverse;
    const float far = (rising ? high : low) * inverse;
    if (near > enter) {
      enter = near;
      faceAxis = axis;
      faceSide = rising ? -1.0f : 1.0f;
    }
    leave = std::min(leave, far);
  }
  if (!(enter > 0.0f) || enter > leave || !(enter < maxFraction)) return false;
  btVector3 local(0, 0, 0);
  local[faceAxis] = faceSide;
  entry.fraction = enter;
  entry.normal = pose.getBasis() * local;
  return true;
}

namespace {

// Reports a hit the way Bullet's ray test does: world normal, nearer than the closest so far.
void report(btCollisionWorld::RayResultCallback& callback, const btCollisionObject* object,
            btCollisionWorld::LocalShapeInfo* shape, const ShapeEntry& entry) {
  btCollisionWorld::LocalRayResult result(object, shape, entry.normal, entry.fraction);
  callback.addSingleResult(result, true);
}

// Hands Bullet's hits on one compound child to the caller with the child's index.
struct ChildHits : btCollisionWorld::RayResultCallback {
  btCollisionWorld::RayResultCallback& caller;
  int child;

  ChildHits(btCollisionWorld::RayResultCallback& c, int index) : caller(c), child(index) {
    m_closestHitFraction = caller.m_closestHitFraction;
    m_flags = caller.m_flags;
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override { return caller.needsCollision(proxy); }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorld) override {
    btCollisionWorld::LocalShapeInfo shape{-1, child};
    if (!result.m_localShapeInfo) result.m_localShapeInfo = &shape;
    btScalar closest = caller.addSingleResult(result, normalInWorld);
    m_closestHitFraction = caller.m_closestHitFraction;
    return closest;
  }
};

struct RayShapes {
  btVector3 from, to;
  btTransform fromPose, toPose;  // for Bullet's own shape tests
  btCollisionWorld::RayResultCallback& callback;

  void box(const btCollisionObject* object, const btBoxShape& shape, const btTransform& pose,
           btCollisionWorld::LocalShapeInfo* info) const {
    ShapeEntry entry;
    if (rayIntoBox(pose, shape.getHalfExtentsWithMargin(), from, to, callback.m_closestHitFraction, entry)) {
      report(callback, object, info, entry);
    }
  }

  void compound(const btCollisionObject* object, const btCompoundShape& shape, const btTransform& pose) const {
    for (int i = 0; i < shape.getNumChildShapes() && callback.m_closestHitFraction > 0.0f; ++i) {
      const btCollisionShape* child = shape.getChildShape(i);
      const btTransform childPose = pose * shape.getChildTransform(i);
      if (child->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        btCollisionWorld::LocalShapeInfo info{-1, i};
        box(object, *static_cast<const btBoxShape*>(child), childPose, &info);
        continue;
      }
      btVector3 low, high;
      child->getAabb(childPose, low, high);
      btScalar along = 1.0f;
      btVector3 normal;
      if (!btRayAabb(from, to, low, high, along, normal)) continue;
      btCollisionObjectWrapper wrapper(nullptr, child, object, childPose, -1, i);
      ChildHits hits(callback, i);
      btCollisionWorld::rayTestSingleInternal(fromPose, toPose, &wrapper, hits);
    }
  }

  void object(const btCollisionObject* object) const {
    const btCollisionShape* shape = object->getCollisionShape();
    const btTransform& pose = object->getWorldTransform();
    switch (shape->getShapeType()) {
      case BOX_SHAPE_PROXYTYPE:
        box(object, *static_cast<const btBoxShape*>(shape), pose, nullptr);
        break;
      case COMPOUND_SHAPE_PROXYTYPE:
        compound(object, *static_cast<const btCompoundShape*>(shape), pose);
        break;
      default:
        btCollisionWorld::rayTestSingle(fromPose, toPose, const_cast<btCollisionObject*>(object), shape, pose,
                                        callback);
    }
  }
};

// The broadphase's candidates, set up as btCollisionWorld::rayTest sets up its own.
struct Candidates : btBroadphaseRayCallback {
  RayShapes shapes;

  Candidates(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& callback)
      : shapes{from, to, btTransform(btQuaternion::getIdentity(), from), btTransform(btQuaternion::getIdentity(), to),
               callback} {
    btVector3 direction = (to - from).normalized();
    for (int axis = 0; axis < 3; ++axis) {
      m_rayDirectionInverse[axis] = direction[axis] == 0.0f ? BT_LARGE_FLOAT : 1.0f / direction[axis];
      m_signs[axis] = m_rayDirectionInverse[axis] < 0.0f;
    }
    m_lambda_max = direction.dot(to - from);
  }

  // Whether the ray crosses bounds, tested as the broadphase's ray walk tests its tree's.
  bool crosses(const btVector3 bounds[2]) const {
    btScalar entry = 0.0f;
    return btRayAabb2(shapes.from, m_rayDirectionInverse, m_signs, bounds, entry, 0.0f, m_lambda_max);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    if (shapes.callback.m_closestHitFraction == 0.0f) return false;
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (shapes.callback.needsCollision(object->getBroadphaseHandle())) shapes.object(object);
    return true;
  }
};

// Collects the tree broadphase's candidates for a box, with their leaves' bounds: for a moving
// body those are wider than its own, and the ray walk tests them.
template <typename Candidate>
struct Gathered : btBroadphaseAabbCallback {
  std::vector<Candidate>& candidates;
  explicit Gathered(std::vector<Candidate>& list) : candidates(list) {}
  bool process(const btBroadphaseProxy* proxy) override {
    const btDbvtAabbMm& leaf = static_cast<const btDbvtProxy*>(proxy)->leaf->volume;
    candidates.push_back({proxy, {leaf.Mins(), leaf.Maxs()}});
    return true;
  }
};

bool within(const btVector3& point, const btVector3& low, const btVector3& high) {
  return low.x() <= point.x() && point.x() <= high.x() && low.y() <= point.y() && point.y() <= high.y() &&
         low.z() <= point.z() && point.z() <= high.z();
}

}  // namespace

void RayBundle::gather(const btCollisionWorld& world, const btVector3& low, const btVector3& high) {
  m_candidates.clear();
  // As in castRay: the search changes nothing in the broadphase.
  auto* tree = dynamic_cast<btDbvtBroadphase*>(const_cast<btCollisionWorld&>(world).getBroadphase());
  if (!tree) {
    m_low = {0, 0, 0};
    m_high = {-1, -1, -1};  // nothing lies within
    return;
  }
  m_low = low;
  m_high = high;
  Gathered<Candidate> gathered(m_candidates);
  tree->aabbTest(low, high, gathered);
}

void RayBundle::cast(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
                     btCollisionWorld::RayResultCallback& callback) const {
  if (!within(from, m_low, m_high) || !within(to, m_low, m_high)) {
    castRay(world, from, to, callback);
    return;
  }
  // Every leaf the ray crosses touches the gathered box: the same candidates as the
  // broadphase's own ray walk would give.
  Candidates candidates(from, to, callback);
  for (const Candidate& candidate : m_candidates) {
    if (candidates.crosses(candidate.bounds) && !candidates.process(candidate.proxy)) return;
  }
}

void castRay(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& callback) {
  Candidates candidates(from, to, callback);
  // Bullet's own const rayTest walks the same broadphase: the walk changes nothing in it.
  const_cast<btCollisionWorld&>(world).getBroadphase()->rayTest(from, to, candidates);
}

}  // namespace ravo
