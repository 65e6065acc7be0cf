/*
 * Keeps a second Bullet world in step with a source world by pairing each source collision object
 * with a record that owns its copy. sync() walks the source's objects, makes or remakes copies,
 * brings them up to date, drops those whose source has gone, then builds the requested vehicles.
 * After that the copy can be stepped, either resynced before each step or cut loose by
 * standAlone() and fed recorded kinematic moves and forces. The record map, keyed by source
 * address, is the shared state: the recording and measuring methods skip objects without a
 * matching record.
 */
#include "bullet_mirror.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace ravo::bench {

// The shape, flags, group and mask are a snapshot of the source that stillMatches() compares
// against; a difference means the copy is remade rather than patched.
struct BulletMirror::Copy {
  const btCollisionObject* source = nullptr;
  const btCollisionShape* shape = nullptr;  // the source's, shared
  int flags = 0, group = 0, mask = 0;       // as the copy was made
  uint64_t stamp = 0;                       // the last sync that found the source
  std::unique_ptr<btCollisionObject> object;  // a btRigidBody for source bodies
  std::unique_ptr<PlainVehicle> vehicle;      // on this copy, going before it
};

namespace {

// Masked out both when a copy is made and when it is compared. If only one side masked it, a
// source carrying the flag would look changed at each sync and be rebuilt.
constexpr int kOwnFlags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;  // our world's hook, left off

// Turns Bullet's stored inverse inertia back into the inertia its constructor and setMassProps()
// expect. Zero stands for an axis that cannot turn in both forms, so (0.5, 0, 0.25) becomes (2, 0,
// 4).
btVector3 inverted(const btVector3& v) {
  auto one = [](btScalar x) { return x > 0 ? 1 / x : btScalar(0); };
  return {one(v.x()), one(v.y()), one(v.z())};
}

}  // namespace

// The world is set up while still empty: gravity is handed to bodies as they are added, and the
// filter has to be in place before the first pair is found.
BulletMirror::BulletMirror(btDiscreteDynamicsWorld& source) : source_(source) {
  world_.setGravity(source.getGravity());
  world_.getSolverInfo() = source.getSolverInfo();
  world_.setForceUpdateAllAabbs(false);
  world_.getPairCache()->setOverlapFilterCallback(&filter_);
}

// The record map is declared after the world and so would be destroyed first, leaving the world
// with pointers to freed objects. Dropping each copy here takes it out while both still exist.
BulletMirror::~BulletMirror() {
  while (!copies_.empty()) drop(copies_.begin()->first);
}

bool BulletMirror::Filter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask)) return false;
  if (!(b->m_collisionFilterGroup & a->m_collisionFilterMask)) return false;
  // User index 2 carries the source's body slot (-1 for static colliders).
  const auto* objectA = static_cast<const btCollisionObject*>(a->m_clientObject);
  const auto* objectB = static_cast<const btCollisionObject*>(b->m_clientObject);
  const int bodyA = objectA->getUserIndex2();
  const int bodyB = objectB->getUserIndex2();
  if (bodyA < 0 && bodyB < 0) return false;
  // A body and its own triggers carry the same slot, so 4 against 4 is refused while 4 against 7
  // or 4 against -1 goes on. Two statics, both -1, have already been refused above.
  if (bodyA == bodyB) return false;
  // Kinematic bodies never meet solid statics: Bullet's default filters (both in its static
  // group, which its static mask leaves out) give a plain user that, and so does our world.
  const auto kinematic = [](const btCollisionObject* o) { return btRigidBody::upcast(o) && o->isKinematicObject(); };
  // A static trigger has no contact response and so does not count as solid: a kinematic body can
  // still overlap it.
  const auto solidStatic = [](const btCollisionObject* o) { return o->getUserIndex2() < 0 && o->hasContactResponse(); };
  return !(kinematic(objectA) && solidStatic(objectB)) && !(kinematic(objectB) && solidStatic(objectA));
}

// A second call for the same chassis replaces the tuning, but sync() builds a vehicle only where
// there is none, so one already built keeps its old tuning until its copy is remade.
void BulletMirror::addVehicle(const btRigidBody* chassis, const VehicleTuning& tuning) { wanted_.insert_or_assign(chassis, tuning); }

// The pointer belongs to the copy and dies with it. As sync() may remake a copy, fetch it again
// after each sync.
PlainVehicle* BulletMirror::vehicle(const btRigidBody* chassis) {
  auto it = copies_.find(chassis);
  return it == copies_.end() ? nullptr : it->second->vehicle.get();
}

// The source must be in its world, since the filter values come from its broadphase handle. The
// shape is compared by address alone. Mass, damping and motion are left out because follow()
// updates them in place.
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
    // Bullet keeps only the inverse mass: 0.5 gives 2 kg back, and 0, an immovable body, stays 0
    // rather than dividing by zero.
    const btScalar mass = from->getInvMass() > 0 ? 1 / from->getInvMass() : 0;
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inverted(from->getInvInertiaDiagLocal()));
    info.m_linearDamping = from->getLinearDamping();
    info.m_angularDamping = from->getAngularDamping();
    info.m_linearSleepingThreshold = from->getLinearSleepingThreshold();
    info.m_angularSleepingThreshold = from->getAngularSleepingThreshold();
    info.m_startWorldTransform = from->getWorldTransform();
    auto body = std::make_unique<btRigidBody>(info);
    body->setCollisionFlags(copy->flags);  // after the constructor, which marks massless bodies static
    // Set before the body joins, because addRigidBody() reads these flags to decide whether the
    // world's gravity applies.
    body->setFlags(from->getFlags());
    body->setLinearFactor(from->getLinearFactor());
    body->setAngularFactor(from->getAngularFactor());
    body->setInterpolationWorldTransform(from->getInterpolationWorldTransform());
    body->setLinearVelocity(from->getLinearVelocity());
    body->setAngularVelocity(from->getAngularVelocity());
    // Has to precede the add, where the broadphase may already ask the filter about pairs. With
    // the default of -1 the body would be taken for a static collider.
    body->setUserIndex2(source.getUserIndex2());
    world_.addRigidBody(body.get(), copy->group, copy->mask);
    // addRigidBody() may have just overwritten the body's gravity with the world's, so the
    // source's own value goes in afterwards.
    if (!body->isStaticOrKinematicObject()) body->setGravity(from->getGravity());
    copy->object = std::move(body);
  } else {
    copy->object = std::make_unique<btCollisionObject>();
    copy->object->setCollisionShape(shape);
    copy->object->setCollisionFlags(copy->flags);
    copy->object->setWorldTransform(source.getWorldTransform());
    copy->object->setUserIndex2(source.getUserIndex2());
    world_.addCollisionObject(copy->object.get(), copy->group, copy->mask);
    world_.updateSingleAabb(copy->object.get());  // widened by the contact threshold, as a refresh would
    // addRigidBody() puts static bodies to sleep by itself; addCollisionObject() does not, so it
    // is done by hand.
    if (copy->object->isStaticObject()) copy->object->forceActivationState(ISLAND_SLEEPING);
  }
  copy->object->setFriction(source.getFriction());
  copy->object->setRestitution(source.getRestitution());
  return copy;
}

void BulletMirror::follow(Copy& copy) {
  const btCollisionObject& source = *copy.source;
  btRigidBody* body = btRigidBody::upcast(copy.object.get());
  if (!body) {
    // Resting colliders end here without touching the broadphase. One that did move needs its
    // bounds set below, as the step skips sleeping objects.
    if (copy.object->getWorldTransform() == source.getWorldTransform()) return;
    copy.object->setWorldTransform(source.getWorldTransform());
    world_.updateSingleAabb(copy.object.get());
    return;
  }
  // The upcast cannot give null: sync() has checked that source and copy are of the same internal
  // type.
  const btRigidBody& from = *btRigidBody::upcast(&source);
  // Forced, because plain setActivationState() refuses to leave the states that disable
  // deactivation or simulation.
  body->forceActivationState(from.getActivationState());
  body->setDeactivationTime(from.getDeactivationTime());
  if (body->isKinematicObject()) {
    // The interpolation transform is left at the previous pose on purpose: Bullet divides the
    // difference by the step, so 0.5 m in 0.02 s becomes 25 m/s. Writing both would give zero
    // velocity.
    body->setWorldTransform(source.getWorldTransform());  // Bullet takes the move as its velocity
    return;
  }
  // Bullet also holds gravity as a force, mass times acceleration, so a change of mass has to be
  // followed by setting gravity again.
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
  // The world-space inertia depends on both the local inertia and the rotation, and setting the
  // transform does not recompute it, so this comes after both.
  body->updateInertiaTensor();
}

// The vehicle goes first because it was built on this body and world, then the body leaves the
// world, and only then does erasing the record free it. The source pointer serves purely as a key,
// so it may already be dangling. An unknown source is ignored.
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

// Works by mark and sweep: each source found gets the new stamp, so at sync 8 a copy still marked
// 7 has lost its source and is dropped.
void BulletMirror::sync() {
  const uint64_t stamp = ++stamp_;
  const btCollisionObjectArray& objects = source_.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    const btCollisionObject* source = objects[i];
    auto it = copies_.find(source);
    // Dropping the copy takes its vehicle along; the last loop of this method builds a new one on
    // the new copy.
    if (it != copies_.end() && !stillMatches(*it->second, *source)) {
      drop(source);
      it = copies_.end();
    }
    if (it == copies_.end()) it = copies_.emplace(source, makeCopy(*source)).first;
    it->second->stamp = stamp;
    // Needed for fresh copies too, since makeCopy() does not take over a body's activation state
    // or deactivation time.
    follow(*it->second);
  }
  // Collected first and dropped afterwards, because erasing from the map inside its own loop would
  // invalidate the iterator.
  gone_.clear();
  for (const auto& [source, copy] : copies_) {
    if (copy->stamp != stamp) gone_.push_back(source);
  }
  for (const btCollisionObject* gone : gone_) drop(gone);
  for (const auto& [chassis, tuning] : wanted_) {
    auto it = copies_.find(chassis);
    // A chassis not in the source at the moment stays wanted, and gets its vehicle at the first
    // sync that finds it.
    if (it == copies_.end() || it->second->vehicle) continue;
    it->second->vehicle = std::make_unique<PlainVehicle>(world_, *btRigidBody::upcast(it->second->object.get()), tuning);
  }
}

void BulletMirror::step(float dt) { world_.stepSimulation(dt, 0, dt); }

// Transforms are stored by value, so a list can be kept and replayed later, but the object
// pointers last only as long as the copies. Matching still works after standAlone(), as the record
// keeps the source shape's address.
BulletMirror::Moves BulletMirror::kinematicMoves() const {
  Moves moves;
  const btCollisionObjectArray& objects = source_.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    const btCollisionObject* source = objects[i];
    if (!source->isKinematicObject() || source->getInternalType() != btCollisionObject::CO_RIGID_BODY) continue;
    auto it = copies_.find(source);
    if (it == copies_.end() || !stillMatches(*it->second, *source)) continue;
    moves.emplace_back(it->second->object.get(), source->getWorldTransform());
  }
  return moves;
}

void BulletMirror::replay(const Moves& moves) {
  for (const auto& [object, transform] : moves) object->setWorldTransform(transform);
}

BulletMirror::Pushes BulletMirror::pushesNow() const {
  Pushes pushes;
  const btCollisionObjectArray& objects = source_.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    const btRigidBody* source = btRigidBody::upcast(objects[i]);
    if (!source || source->isStaticOrKinematicObject() || wanted_.count(source)) continue;
    auto it = copies_.find(source);
    if (it == copies_.end() || !stillMatches(*it->second, *source)) continue;
    // Bullet has put gravity in already when the body is awake.
    const btVector3 weight = source->isActive() ? source->getGravity() / source->getInvMass() : btVector3(0, 0, 0);
    // Dividing by the inverse mass above multiplies by the mass: 2 kg under -10 m/s² weighs -20 N,
    // so a total of 5 N means the game pushed with 25 N.
    const btVector3 force = source->getTotalForce() - weight, torque = source->getTotalTorque();
    // push() wakes each copy it is given, so an entry of zeros would rouse a resting body for
    // nothing.
    if (force.isZero() && torque.isZero()) continue;
    pushes.push_back({btRigidBody::upcast(it->second->object.get()), force, torque});
  }
  return pushes;
}

float BulletMirror::farthestDrift() const {
  float farthest = 0;
  const btCollisionObjectArray& objects = source_.getCollisionObjectArray();  // the sources still there
  for (int i = 0; i < objects.size(); ++i) {
    const btRigidBody* source = btRigidBody::upcast(objects[i]);
    if (!source || source->isStaticOrKinematicObject() || wanted_.count(source)) continue;
    auto it = copies_.find(source);
    if (it == copies_.end() || !stillMatches(*it->second, *source)) continue;
    const btVector3& copy = it->second->object->getWorldTransform().getOrigin();
    farthest = std::max(farthest, source->getWorldTransform().getOrigin().distance(copy));
  }
  return farthest;
}

// Bullet clears the accumulated forces at the end of a step, so a list acts for one step. The copy
// is woken because a sleeping body would not respond to the force.
void BulletMirror::push(const Pushes& pushes) {
  for (const Push& p : pushes) {
    p.copy->applyCentralForce(p.force);
    p.copy->applyTorque(p.torque);
    p.copy->activate();
  }
}

}  // namespace ravo::bench

namespace ravo::bench {

// A shape of the kinds our world makes, built afresh (no user data of the source's).
btCollisionShape* BulletMirror::copyOf(const btCollisionShape* shape) {
  // Holds the new shape until the store at the end takes it over, so an exception on the way frees
  // it. Callers get a pointer they do not own.
  std::unique_ptr<btCollisionShape> made;
  switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      const auto* box = static_cast<const btBoxShape*>(shape);
      auto copy = std::make_unique<btBoxShape>(box->getHalfExtentsWithMargin());
      // Changing the margin keeps the outer size: a half extent of 1 is stored as 0.96 with a
      // margin of 0.04, and as 0.99 with 0.01.
      copy->setMargin(box->getMargin());
      made = std::move(copy);
      break;
    }
    case SPHERE_SHAPE_PROXYTYPE:
      made = std::make_unique<btSphereShape>(static_cast<const btSphereShape*>(shape)->getRadius());
      break;
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto* capsule = static_cast<const btCapsuleShape*>(shape);
      // The constructors want the full length of the cylinder between the caps: a half height of
      // 0.5 and a radius of 0.3 give h = 1 and 1.6 from end to end.
      const btScalar r = capsule->getRadius(), h = 2 * capsule->getHalfHeight();
      if (capsule->getUpAxis() == 0) made = std::make_unique<btCapsuleShapeX>(r, h);
      if (capsule->getUpAxis() == 1) made = std::make_unique<btCapsuleShape>(r, h);
      if (capsule->getUpAxis() == 2) made = std::make_unique<btCapsuleShapeZ>(r, h);
      break;
    }
    case CONVEX_HULL_SHAPE_PROXYTYPE: {
      const auto* hull = static_cast<const btConvexHullShape*>(shape);
      // The stride steps over the unused fourth number of each btVector3. Unscaled points are
      // passed because the scaling is applied to the new shape below.
      made = std::make_unique<btConvexHullShape>(&hull->getUnscaledPoints()->x(), hull->getNumPoints(),
                                                 static_cast<int>(sizeof(btVector3)));
      break;
    }
    case COMPOUND_SHAPE_PROXYTYPE: {
      const auto* compound = static_cast<const btCompoundShape*>(shape);
      auto copy = std::make_unique<btCompoundShape>(true, compound->getNumChildShapes());
      for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        // Each child is stored by its own recursive call, since a btCompoundShape does not delete
        // its children.
        copy->addChildShape(compound->getChildTransform(i), copyOf(compound->getChildShape(i)));
      }
      made = std::move(copy);
      break;
    }
    case TRIANGLE_MESH_SHAPE_PROXYTYPE: {
      auto* mesh = const_cast<btStridingMeshInterface*>(static_cast<const btBvhTriangleMeshShape*>(shape)->getMeshInterface());
      const unsigned char *vertexBase = nullptr, *indexBase = nullptr;
      int vertexCount = 0, vertexStride = 0, indexStride = 0, triangles = 0;
      PHY_ScalarType vertexType, indexType;
      mesh->getLockedReadOnlyVertexIndexBase(&vertexBase, vertexCount, vertexType, vertexStride, &indexBase, indexStride,
                                             triangles, indexType);
      // Checked before the raw bytes are read as float and int below; other number types would be
      // misread.
      if (vertexType != PHY_FLOAT || indexType != PHY_INTEGER) throw std::runtime_error("a mesh of other number types");
      // Later meshes may make the outer vector grow, which moves the inner vectors but not their
      // heap buffers, so the pointers handed to Bullet stay valid.
      std::vector<btScalar>& vertices = ownVertices_.emplace_back();
      std::vector<int>& indices = ownIndices_.emplace_back();
      for (int v = 0; v < vertexCount; ++v) {
        // Steps by the source's stride and keeps three numbers: with a stride of 16, vertex 2
        // starts at byte 32 and lands at index 6.
        const auto* xyz = reinterpret_cast<const float*>(vertexBase + v * vertexStride);
        vertices.insert(vertices.end(), {xyz[0], xyz[1], xyz[2]});
      }
      for (int t = 0; t < triangles; ++t) {
        const auto* abc = reinterpret_cast<const int*>(indexBase + t * indexStride);
        indices.insert(indices.end(), {abc[0], abc[1], abc[2]});
      }
      mesh->unLockReadOnlyVertexBase(0);
      // Bullet keeps these pointers without copying the data, so both vectors must be full first:
      // growing them afterwards could move the buffers.
      auto arrays = std::make_unique<btTriangleIndexVertexArray>(triangles, indices.data(), 3 * static_cast<int>(sizeof(int)),
                                                                 vertexCount, vertices.data(), 3 * static_cast<int>(sizeof(btScalar)));
      made = std::make_unique<btBvhTriangleMeshShape>(arrays.get(), true);
      // The shape refers to the mesh without owning it, so the mesh is kept for as long as the
      // mirror.
      ownMeshes_.push_back(std::move(arrays));
      break;
    }
    default:
      throw std::runtime_error("the mirror cannot copy a shape of kind " + std::to_string(shape->getShapeType()));
  }
  made->setLocalScaling(shape->getLocalScaling());
  ownShapes_.push_back(std::move(made));
  return ownShapes_.back().get();
}

void BulletMirror::standAlone() {
  for (auto& [source, copy] : copies_) {
    btCollisionObject& object = *copy->object;
    // Saved along with gravity because leaving and rejoining the world can overwrite both.
    const int state = object.getActivationState();
    btRigidBody* body = btRigidBody::upcast(&object);
    const btVector3 gravity = body ? body->getGravity() : btVector3(0, 0, 0);
    body ? world_.removeRigidBody(body) : world_.removeCollisionObject(&object);
    // Swapped while the object is out of the world, so no bounds or contacts of the old shape
    // remain. The object keeps its address, which keeps vehicles and recorded moves valid.
    object.setCollisionShape(copyOf(copy->shape));
    // copy->shape stays the source's, compared by address only from now on
    if (body) {
      world_.addRigidBody(body, copy->group, copy->mask);
      if (!body->isStaticOrKinematicObject()) body->setGravity(gravity);
    } else {
      world_.addCollisionObject(&object, copy->group, copy->mask);
      world_.updateSingleAabb(&object);
    }
    // Comes last, after the add that puts static bodies to sleep, so each copy resumes awake or
    // asleep as it was.
    object.forceActivationState(state);
  }
}

}  // namespace ravo::bench
