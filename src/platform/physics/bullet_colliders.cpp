// Colliders: their Bullet shapes, the compound of each body, collision filter bits and mass.
#include <algorithm>
#include <bit>
#include <string>

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include "platform/core/log.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/physics_world_state.h"

namespace ravo {

// makeShape passes the address of the first x to Bullet as a btScalar pointer with sizeof(Vec3) as
// the stride, so both sizes have to hold or Bullet would misread every vertex.
static_assert(sizeof(btScalar) == sizeof(float), "Bullet must be built with single precision");
static_assert(sizeof(Vec3) == 3 * sizeof(float), "mesh vertices are handed to Bullet as packed floats");

namespace {

// Logs the reason and returns false, so that a check can report and reject in a single return.
bool fail(const std::string& why) {
  logError("physics: cannot create collider: " + why);
  return false;
}

// Runs in createCollider before a slot is added, so a refused collider leaves nothing to undo.
// makeShape relies on these checks and does not repeat them.
bool validate(const ColliderSettings& settings, bool onBody) {
  if (settings.layer < 0 || settings.layer >= kLayerCount) return fail("layer outside 0..31");
  switch (settings.shape) {
    case ColliderShape::Box:
      // Written as a negated test so that NaN is refused as well: NaN > 0 is false.
      if (!(settings.halfExtents.x > 0 && settings.halfExtents.y > 0 && settings.halfExtents.z > 0)) {
        return fail("box half extents must be positive");
      }
      return true;
    case ColliderShape::Sphere:
      return settings.radius > 0 ? true : fail("sphere radius must be positive");
    case ColliderShape::Capsule:
      // The height is the whole length with both caps. Radius 0.5 with height 1 just passes and
      // leaves a cylinder of length 0; height 0.9 is refused.
      return settings.radius > 0 && settings.height >= 2 * settings.radius
                 ? true
                 : fail("capsule needs radius > 0 and height >= 2 radius");
    case ColliderShape::TriangleMesh:
      if (onBody) return fail("triangle meshes are static only; use a convex hull on a body");
      if (settings.indices.empty() || settings.indices.size() % 3 != 0) return fail("mesh indices must be triangles");
      // Bullet follows the indices through raw pointers without a range check, so each one is
      // tested here, before any shape is built from them.
      for (uint32_t index : settings.indices) {
        if (index >= settings.points.size()) return fail("mesh index beyond the vertex list");
      }
      return true;
    case ColliderShape::ConvexHull:
      return settings.points.size() >= 4 ? true : fail("a convex hull needs at least four points");
  }
  return fail("unknown shape");
}

std::unique_ptr<btCollisionShape> makeCapsule(float radius, float height, Axis axis) {
  // Bullet wants the distance between the centres of the two caps, not the whole length: height 2
  // with radius 0.5 gives 2 - 2 * 0.5 = 1.
  float cylinder = height - 2 * radius;
  switch (axis) {
    case Axis::X: return std::make_unique<btCapsuleShapeX>(radius, cylinder);
    case Axis::Y: return std::make_unique<btCapsuleShape>(radius, cylinder);
    case Axis::Z: return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
  }
  return nullptr;
}

// Triangles kept on the shelf, about 70 bytes each built (tree, edge tables, arrays): room for
// the ground of the tiles round the player and those just left, with the small meshes (tree
// trunks) of many tiles beside them. Counted by triangles, not meshes, so that a stream of small
// meshes cannot push the large terrain pieces out.
constexpr size_t kShelvedTriangles = 100000;

// FNV-1a over the vertices' and indices' words: equal meshes have equal keys.
uint64_t meshKeyOf(const ColliderSettings& settings) {
  uint64_t h = 14695981039346656037ull;
  // Takes a whole 32-bit word per round instead of a byte, so the keys can only be compared with
  // others made by this function.
  const auto mix = [&h](uint32_t word) { h = (h ^ word) * 1099511628211ull; };
  for (const Vec3& p : settings.points)
    for (float f : {p.x, p.y, p.z}) mix(std::bit_cast<uint32_t>(f));
  for (uint32_t index : settings.indices) mix(index);
  return h;
}

// Takes a shelved triangle mesh with exactly these triangles into `collider`; false if none.
bool takeShelvedMesh(PhysicsWorld::State& s, ColliderRecord& collider, const ColliderSettings& settings) {
  // The key and the sizes are compared first because they are cheap. The full comparison is still
  // needed, since different meshes can share a key, and the equal sizes keep std::equal from
  // reading past the settings' arrays.
  const auto same = [&](const ShelvedMesh& m) {
    return m.key == collider.meshKey && m.vertices.size() == settings.points.size() &&
           m.indices.size() == settings.indices.size() &&
           std::equal(m.indices.begin(), m.indices.end(), settings.indices.begin()) &&
           std::equal(m.vertices.begin(), m.vertices.end(), settings.points.begin(),
                      [](const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; });
  };
  const auto it = std::find_if(s.meshShelf.begin(), s.meshShelf.end(), same);
  if (it == s.meshShelf.end()) return false;
  // Ownership of everything moves to the collider together. Moving a vector keeps its buffer where
  // it is, so the raw pointers inside meshArrays stay valid without building the tree again.
  collider.shape = std::move(it->shape);
  collider.meshArrays = std::move(it->meshArrays);
  collider.vertices = std::move(it->vertices);  // the arrays point into these buffers
  collider.indices = std::move(it->indices);
  collider.edges = std::move(it->edges);
  // Counted from the collider's indices, because the shelf entry's own were moved out just above.
  s.shelvedTriangles -= collider.indices.size() / 3;
  s.meshShelf.erase(it);
  return true;
}

// Gives the built mesh to the shelf, from where takeShelvedMesh can hand it to a later collider
// with the same triangles. The collider is left without shape and arrays; its count has to be read
// before the indices are moved.
void shelveMesh(PhysicsWorld::State& s, ColliderRecord& collider) {
  s.shelvedTriangles += collider.indices.size() / 3;
  s.meshShelf.push_back({collider.meshKey, std::move(collider.shape), std::move(collider.meshArrays),
                         std::move(collider.vertices), std::move(collider.indices), std::move(collider.edges)});
  // With 90000 triangles shelved, adding 20000 makes 110000, and entries leave from the front
  // until the sum is 100000 or less. A single mesh above the limit pushes out everything, itself
  // included, and the sum ends at 0.
  while (s.shelvedTriangles > kShelvedTriangles) {  // the oldest go first
    s.shelvedTriangles -= s.meshShelf.front().indices.size() / 3;
    s.meshShelf.pop_front();
  }
}

// The mesh's bounds from one pass over its triangles' corners: the same box Bullet finds by six
// searches through all triangles when the mesh has none (a concave shape has no margin).
void setMeshBounds(btTriangleIndexVertexArray& arrays, const std::vector<Vec3>& vertices, const std::vector<int>& indices) {
  if (indices.empty()) return;
  // Starts from a real corner, not from zero, so a mesh far from the origin does not get bounds
  // stretched to the origin. Vertices that no triangle uses do not count.
  btVector3 low = toBullet(vertices[static_cast<size_t>(indices.front())]), high = low;
  for (int i : indices) {
    const btVector3 p = toBullet(vertices[static_cast<size_t>(i)]);
    low.setMin(p);
    high.setMax(p);
  }
  arrays.setPremadeAabb(low, high);
}

// Expects settings that passed validate. For a triangle mesh it also fills the record's key,
// arrays and buffers, which the shape needs for as long as it lives.
void makeShape(ColliderRecord& collider, const ColliderSettings& settings, PhysicsWorld::State& s) {
  switch (settings.shape) {
    case ColliderShape::Box:
      collider.shape = std::make_unique<btBoxShape>(toBullet(settings.halfExtents));
      break;
    case ColliderShape::Sphere:
      collider.shape = std::make_unique<btSphereShape>(settings.radius);
      break;
    case ColliderShape::Capsule:
      collider.shape = makeCapsule(settings.radius, settings.height, settings.capsuleAxis);
      break;
    case ColliderShape::TriangleMesh: {
      // Stored even when the shelf has no match, because shelveMesh files the mesh under this key
      // when the collider is destroyed.
      collider.meshKey = meshKeyOf(settings);
      if (takeShelvedMesh(s, collider, settings)) break;
      // Bullet's vertex array keeps pointers and copies nothing, so the triangles are copied into
      // the record first. These vectors must not be resized while the shape exists.
      collider.vertices = settings.points;
      collider.indices.assign(settings.indices.begin(), settings.indices.end());
      auto arrays = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(collider.indices.size() / 3), collider.indices.data(), 3 * static_cast<int>(sizeof(int)),
          static_cast<int>(collider.vertices.size()), &collider.vertices.data()->x, static_cast<int>(sizeof(Vec3)));
      // Has to come before the shape is made: its constructor takes the ready bounds if there are
      // any and builds its tree within them.
      setMeshBounds(*arrays, collider.vertices, collider.indices);
      collider.shape = std::make_unique<btBvhTriangleMeshShape>(arrays.get(), true);
      collider.meshArrays = std::move(arrays);
      break;
    }
    case ColliderShape::ConvexHull:
      // Unlike the triangle mesh, the hull shape copies its points, so the settings may go away
      // afterwards and the record keeps no buffers.
      collider.shape = std::make_unique<btConvexHullShape>(&settings.points.data()->x,
                                                           static_cast<int>(settings.points.size()),
                                                           static_cast<int>(sizeof(Vec3)));
      break;
  }
}

}  // namespace

// The angles at the edges that triangles share, for the contact callback (physics_reports.cpp).
// Made when something first touches the mesh, not with it: the tiles streamed in as the player
// drives bring dozens of ground pieces, and only the few a body rests or slides on need theirs
// (wheels are rays, and traffic cars make no pairs with the ground). The table is the same
// whenever it is made, so contacts are too.
void makeMeshEdges(ColliderRecord& mesh) {
  // meshArrays is set for triangle meshes alone, which also makes the cast below valid. A mesh
  // taken from the shelf may bring its table along, and then there is nothing to do.
  if (mesh.edges || !mesh.meshArrays) return;
  mesh.edges = std::make_unique<btTriangleInfoMap>();
  // The shape keeps a raw pointer to the table, so `edges` must live as long as the shape; that is
  // why both move to and from the shelf together.
  btGenerateInternalEdgeInfo(static_cast<btBvhTriangleMeshShape*>(mesh.shape.get()), mesh.edges.get());
}

namespace {

// Inertia about the centre of mass (diagonal, body frame): every child's own inertia moved to
// the centre of mass, the mass shared out by the volume of each child's bounds.
btVector3 inertiaOf(const btCompoundShape& compound, float mass) {
  int count = compound.getNumChildShapes();
  // A body without solid children still needs an inertia above zero to be able to turn: mass 12
  // gives 2 about each axis.
  if (count == 0) return btVector3(1, 1, 1) * (mass / 6.0f);  // as a 1 m cube
  std::vector<float> volumes(static_cast<size_t>(count));
  float total = 0.0f;
  for (int i = 0; i < count; ++i) {
    btVector3 low, high;
    // Measured in the child's own frame, so its rotation in the compound does not change its share
    // of the mass.
    compound.getChildShape(i)->getAabb(btTransform::getIdentity(), low, high);
    btVector3 size = high - low;
    // The small floor keeps the total above zero, so the division below is defined even for flat
    // children.
    volumes[static_cast<size_t>(i)] = std::max(size.x() * size.y() * size.z(), 1e-9f);
    total += volumes[static_cast<size_t>(i)];
  }
  btMatrix3x3 sum(0, 0, 0, 0, 0, 0, 0, 0, 0);
  for (int i = 0; i < count; ++i) {
    // Volumes 1 and 3 with mass 8 give shares of 2 and 6.
    float share = mass * volumes[static_cast<size_t>(i)] / total;
    btVector3 own;
    compound.getChildShape(i)->calculateLocalInertia(share, own);
    const btTransform& local = compound.getChildTransform(i);
    btMatrix3x3 rotation = local.getBasis();
    btMatrix3x3 diagonal(own.x(), 0, 0, 0, own.y(), 0, 0, 0, own.z());
    // rebuildBody has already subtracted the centre of mass from the child's origin, so this is
    // the child's offset from it.
    btVector3 d = local.getOrigin();
    // Parallel axis theorem per unit of mass: |d|² on the diagonal minus the products of d. For d
    // = (0, 2, 0) the diagonal is (4, 0, 4), so a share of 2 adds 8 about x and z and nothing
    // about y.
    btMatrix3x3 shift(d.dot(d) - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(),
                      -d.y() * d.x(), d.dot(d) - d.y() * d.y(), -d.y() * d.z(),
                      -d.z() * d.x(), -d.z() * d.y(), d.dot(d) - d.z() * d.z());
    // Turns the child's diagonal inertia from its own axes into those of the body.
    btMatrix3x3 child = rotation * diagonal * rotation.transpose();
    for (int r = 0; r < 3; ++r) sum[r] += child[r] + shift[r] * share;
  }
  // Bullet takes a diagonal inertia, so the products of inertia outside the diagonal are dropped.
  return {sum[0][0], sum[1][1], sum[2][2]};
}

}  // namespace

// ============================================================================ state helpers

int PhysicsWorld::State::layerBits(uint32_t layers) const {
  // Joins the rows of all layers in the set: layers 0 and 2 (value 5) give layerRows[0] |
  // layerRows[2]. A body with colliders on several layers thus pairs with whatever any one of them
  // may meet.
  uint32_t mask = 0;
  for (int layer = 0; layer < kLayerCount; ++layer) {
    if ((layers >> layer) & 1u) mask |= layerRows[static_cast<size_t>(layer)];
  }
  return static_cast<int>(mask);
}

// Reads the compound, so it must run after the children are in place. The last call brings the
// world-space inertia in line with the body's present rotation.
void PhysicsWorld::State::updateBodyMass(BodyRecord& body) {
  btRigidBody& rb = *body.rigidBody;
  if (body.kinematic) {
    // Bullet reads mass 0 as immovable and also marks the body static; rebuildBody clears that
    // mark afterwards.
    rb.setMassProps(0, btVector3(0, 0, 0));
  } else {
    rb.setMassProps(body.mass, inertiaOf(*body.compound, body.mass));
  }
  rb.updateInertiaTensor();
}

// Builds the compound, mass, flags and filter bits anew from the body's collider list. Called
// whenever a solid collider is added, removed, switched, moved or put on another layer.
void PhysicsWorld::State::rebuildBody(uint32_t bodySlot) {
  BodyRecord& body = bodies[bodySlot];
  btRigidBody& rb = *body.rigidBody;
  // The filter bits are fixed when a body enters the world, so it is taken out here and added
  // again below with new ones.
  if (rb.isInWorld()) world.removeRigidBody(&rb);
  while (body.compound->getNumChildShapes() > 0) body.compound->removeChildShapeByIndex(body.compound->getNumChildShapes() - 1);
  // Kept in step with the compound: entry i is the collider slot of child shape i, so both are
  // emptied and filled together.
  body.childColliders.clear();
  uint32_t layers = 0;
  for (ColliderId id : body.colliders) {
    ColliderRecord& collider = colliders[id.index];
    if (collider.trigger || !collider.enabled) continue;
    btTransform local = toBullet(collider.pose);
    // The body's Bullet frame sits at the centre of mass, while collider poses refer to the body's
    // own frame. A collider at x = 3 with the centre of mass at x = 1 becomes a child at x = 2.
    local.setOrigin(local.getOrigin() - toBullet(body.centerOfMass));
    body.compound->addChildShape(local, collider.shape.get());
    body.childColliders.push_back(id.index);
    layers |= 1u << collider.layer;
  }
  updateBodyMass(body);
  // Must follow updateBodyMass, since setting mass 0 turns the static flag on. Both flags are
  // cleared so that only the kinematic one can come back.
  int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  rb.setCollisionFlags(body.kinematic ? flags | btCollisionObject::CF_KINEMATIC_OBJECT : flags);
  rb.forceActivationState(body.kinematic || !body.canSleep ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  rb.setDeactivationTime(0);
  // Group and mask come from the enabled solid colliders. With none, both are 0 and the body makes
  // no pairs.
  world.addRigidBody(&rb, static_cast<int>(layers), layerBits(layers));
  body.boundsFrame.reset();  // bounds at the next step, whatever its place
  bool pulled = body.useGravity && !body.kinematic;
  // Has to come after addRigidBody, which gives a dynamic body the world's gravity and would
  // overwrite this choice.
  rb.setGravity(pulled ? world.getGravity() : btVector3(0, 0, 0));
  // Triggers are not part of the compound but objects of their own, so they are placed separately
  // to match the body.
  for (ColliderId id : body.colliders) {
    if (colliders[id.index].object) placeObject(colliders[id.index]);
  }
}

// Moves the separate object to the collider's pose, taken relative to the body if it has one.
// placedFrom and placedAtStep record which body transform and step the placement belongs to.
void PhysicsWorld::State::placeObject(ColliderRecord& collider) {
  btTransform pose = toBullet(collider.pose);
  if (collider.body != kNoSlot) {
    collider.placedFrom = bodies[collider.body].rigidBody->getWorldTransform();
    pose = toBullet(bodyPoseOf(bodies[collider.body])) * pose;
  }
  collider.object->setWorldTransform(pose);
  collider.object->setInterpolationWorldTransform(pose);
  collider.placedAtStep = stepCount;
}

void PhysicsWorld::State::setObjectInWorld(ColliderRecord& collider, bool inWorld) {
  // Colliders without an object, such as solids on bodies, and repeated requests end here, so
  // callers need not check first.
  if (!collider.object || collider.objectInWorld == inWorld) return;
  collider.objectInWorld = inWorld;
  if (!inWorld) {
    world.removeCollisionObject(collider.object.get());
    return;
  }
  // Placed before it is added, so that the broadphase entry is created at the right spot.
  placeObject(collider);
  uint32_t layer = 1u << collider.layer;
  world.addCollisionObject(collider.object.get(), static_cast<int>(layer), layerBits(layer));
  collider.boundsFrame.reset();
  // Bounds widened by the contact threshold as a step's refresh would: a static is not refreshed.
  world.updateSingleAabb(collider.object.get());
}

// Undoes createCollider in an order that leaves no pointer to freed memory: pairs and world entry
// first, then the body, the object and last the shape. With rebuildOwner false the body's compound
// still points at the shape, so the caller must not use that compound again.
void PhysicsWorld::State::destroyColliderSlot(uint32_t slot, bool rebuildOwner) {
  ColliderRecord& collider = colliders[slot];
  ColliderId id = colliderId(slot);
  leaveAllPairsOf(id);
  setObjectInWorld(collider, false);
  std::erase(bodyTriggers, slot);
  if (collider.body != kNoSlot) {
    BodyRecord& body = bodies[collider.body];
    // Taken off the list before the rebuild, which would otherwise put the shape back into the
    // compound.
    std::erase(body.colliders, id);
    if (rebuildOwner) rebuildBody(collider.body);  // drops the shape from the compound first
  }
  collider.object.reset();
  // Only triangle meshes have meshArrays. After shelving, the resets below find empty members;
  // they matter for the other shapes and keep leftovers out of the released slot.
  if (collider.meshArrays) shelveMesh(*this, collider);
  collider.shape.reset();
  collider.meshArrays.reset();
  collider.vertices.clear();
  collider.indices.clear();
  collider.edges.reset();
  colliders.release(slot);
}

// ============================================================================ colliders

ColliderId PhysicsWorld::createCollider(const ColliderSettings& settings) {
  State& s = *m_state;
  BodyRecord* body = settings.body.isValid() ? s.find(settings.body) : nullptr;
  // An id that was never set means a static collider, but a set id whose body no longer exists is
  // an error, not a static collider.
  if (settings.body.isValid() && !body) {
    logError("physics: cannot create collider: its body is gone");
    return {};
  }
  if (!validate(settings, body != nullptr)) return {};
  const uint32_t slot = s.colliders.add();
  ColliderRecord& collider = s.colliders[slot];
  collider.body = body ? settings.body.index : kNoSlot;
  collider.pose = settings.pose;
  collider.friction = settings.friction;
  collider.bounce = settings.bounce;
  collider.trigger = settings.trigger;
  collider.enabled = settings.enabled;
  collider.layer = settings.layer;
  collider.userValue = settings.userValue;
  // Cleared because the record may carry a placement over from an earlier collider in this slot.
  collider.placedFrom.reset();
  makeShape(collider, settings, s);
  collider.shape->setUserPointer(&s);
  // Set after makeShape, because a mesh from the shelf still bears the slot of its former
  // collider.
  collider.shape->setUserIndex(static_cast<int>(slot));

  ColliderId id = s.colliderId(slot);
  if (!body || collider.trigger) {
    // Static colliders and triggers on bodies are objects of their own.
    collider.object = std::make_unique<btCollisionObject>();
    btCollisionObject& object = *collider.object;
    object.setCollisionShape(collider.shape.get());
    object.setUserIndex(static_cast<int>(slot));
    // -1 marks a collider without a body.
    object.setUserIndex2(body ? static_cast<int>(settings.body.index) : -1);
    object.setUserIndex3(static_cast<int>(body ? ObjectKind::BodyTrigger : ObjectKind::StaticCollider));
    object.setFriction(collider.friction);
    object.setRestitution(collider.bounce);
    // Bullet calls the contact-added callback only for objects that carry this flag.
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    flags |= body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (collider.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object.setCollisionFlags(flags);
    if (body) {
      // Bullet skips a pair when both objects are asleep; a trigger that stays awake still meets
      // sleeping bodies.
      object.forceActivationState(DISABLE_DEACTIVATION);
      s.bodyTriggers.push_back(slot);
    }
    // A disabled collider gets its object too, but it stays out of the world until
    // setColliderEnabled puts it in.
    s.setObjectInWorld(collider, collider.enabled);
  }
  if (body) {
    // The id must be on the list before the rebuild, which fills the compound from that list.
    body->colliders.push_back(id);
    if (!collider.trigger) s.rebuildBody(settings.body.index);
  }
  return id;
}

void PhysicsWorld::destroyCollider(ColliderId id) {
  if (m_state->find(id)) m_state->destroyColliderSlot(id.index, true);
}

bool PhysicsWorld::isAlive(ColliderId collider) const { return m_state->find(collider) != nullptr; }

// Returns an invalid id both for a dead collider and for one without a body.
BodyId PhysicsWorld::bodyOf(ColliderId id) const {
  const ColliderRecord* collider = m_state->find(id);
  return collider && collider->body != kNoSlot ? m_state->bodyId(collider->body) : BodyId{};
}

void PhysicsWorld::setColliderEnabled(ColliderId id, bool enabled) {
  State& s = *m_state;
  ColliderRecord* collider = s.find(id);
  if (!collider || collider->enabled == enabled) return;
  collider->enabled = enabled;
  // Leaves its pairs while the collider is still in place, before its object or child shape is
  // taken out.
  if (!enabled) s.leaveAllPairsOf(id);
  s.setObjectInWorld(*collider, enabled);
  if (collider->body != kNoSlot && !collider->trigger) s.rebuildBody(collider->body);
}

bool PhysicsWorld::isColliderEnabled(ColliderId id) const {
  const ColliderRecord* collider = m_state->find(id);
  return collider && collider->enabled;
}

void PhysicsWorld::setColliderPose(ColliderId id, const Pose& pose) {
  State& s = *m_state;
  ColliderRecord* collider = s.find(id);
  if (!collider) return;
  collider->pose = pose;
  if (collider->object) {
    s.placeObject(*collider);
    // Static objects are not refreshed during a step, so the new bounds are handed over at once.
    if (collider->objectInWorld) s.world.updateSingleAabb(collider->object.get());
  }
  if (collider->body != kNoSlot && !collider->trigger) s.rebuildBody(collider->body);
}

void PhysicsWorld::setColliderLayer(ColliderId id, int layer) {
  State& s = *m_state;
  ColliderRecord* collider = s.find(id);
  if (!collider || layer < 0 || layer >= kLayerCount || collider->layer == layer) return;
  collider->layer = layer;
  if (collider->objectInWorld) {
    // The filter bits are given when the object is added, so changing them takes a removal and a
    // new entry. A disabled collider only stores the layer and uses it when it is enabled.
    s.setObjectInWorld(*collider, false);
    s.setObjectInWorld(*collider, true);
  }
  if (collider->body != kNoSlot && !collider->trigger) s.rebuildBody(collider->body);
}

// No rebuild is needed. A solid on a body has no object of its own, so for it the values are kept
// in the record alone.
void PhysicsWorld::setColliderMaterial(ColliderId id, float friction, float bounce) {
  ColliderRecord* collider = m_state->find(id);
  if (!collider) return;
  collider->friction = friction;
  collider->bounce = bounce;
  if (collider->object) {
    collider->object->setFriction(friction);
    collider->object->setRestitution(bounce);
  }
}

// Returns 0 for a dead collider, which looks the same as a stored 0.
uint64_t PhysicsWorld::userValue(ColliderId id) const {
  const ColliderRecord* collider = m_state->find(id);
  return collider ? collider->userValue : 0;
}

}  // namespace ravo
