// Internal to ravo_physics: the Bullet objects behind a PhysicsWorld and the records that map ids
// onto them. Not for game code; packages reach Bullet through physics_world_internal.h.
#pragma once

#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include "platform/physics/physics_world.h"
#include "platform/physics/physics_world_internal.h"
#include "platform/physics/slot_table.h"

namespace ravo {

inline constexpr uint32_t kNoSlot = 0xFFFFFFFFu;

// What a Bullet collision object stands for, kept in its user index 3. User index 1 holds the
// collider slot (static colliders and body triggers), user index 2 the body slot (or -1).
enum class ObjectKind : int { Body = 1, StaticCollider = 2, BodyTrigger = 3 };

// ============================================================================ records

struct BodyRecord {
  uint32_t generation = 1;
  bool alive = false;
  std::unique_ptr<btCompoundShape> compound;    // every solid collider of the body is a child
  std::unique_ptr<btRigidBody> rigidBody;       // its transform is the centre-of-mass frame
  std::vector<ColliderId> colliders;            // creation order
  std::vector<uint32_t> childColliders;         // collider slot of each compound child
  float mass = 1.0f;                            // kg
  Vec3 centerOfMass;                            // m, body frame
  bool kinematic = false;
  bool useGravity = true;
  bool canSleep = true;
  btTransform previous, current;                // centre-of-mass frames at the two last steps
  btVector3 velocityBefore{0, 0, 0};            // m/s and rad/s before the last step, for impacts
  btVector3 spinBefore{0, 0, 0};
  uint64_t userValue = 0;
  std::optional<btTransform> boundsFrame;       // kinematic: where its bounds were last taken
};

struct ColliderRecord {
  uint32_t generation = 1;
  bool alive = false;
  uint32_t body = kNoSlot;                      // body slot, kNoSlot for static colliders
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btStridingMeshInterface> meshArrays;  // triangle meshes only
  std::vector<Vec3> vertices;                   // kept alive for meshArrays
  std::vector<int> indices;
  std::unique_ptr<btTriangleInfoMap> edges;     // triangle meshes: the angles at shared edges, made
                                                // at the first contact (most ground nothing touches)
  uint64_t meshKey = 0;                         // triangle meshes: hash of vertices and indices
  std::unique_ptr<btCollisionObject> object;    // static colliders and triggers on bodies
  bool objectInWorld = false;
  Pose pose;                                    // local to the body, or world when static
  float friction = 0.5f;
  float bounce = 0.0f;
  bool trigger = false;
  bool enabled = true;
  int layer = 0;
  uint64_t userValue = 0;
  std::optional<btTransform> boundsFrame;       // triggers on bodies: where bounds were last taken
  std::optional<btTransform> placedFrom;        // triggers on bodies: their body's frame when last placed
  uint64_t placedAtStep = 0;                    // objects of their own: the step count when last placed
};

// A triangle mesh's built shape, kept after its collider went: building the tree and the edge
// tables of a terrain piece takes milliseconds, and streamed-out ground comes back with the same
// triangles. Found by `key` (a hash of its vertices and indices), then compared in full.
struct ShelvedMesh {
  uint64_t key = 0;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btStridingMeshInterface> meshArrays;
  std::vector<Vec3> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleInfoMap> edges;
};

struct JointRecord {
  uint32_t generation = 1;
  bool alive = false;
  std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;  // hinge: free about its x axis
  std::unique_ptr<btJointFeedback> feedback;    // breakable joints only
  uint32_t bodyA = kNoSlot, bodyB = kNoSlot;    // kNoSlot = the world
  float breakForce = INFINITY;                  // N
  float breakTorque = INFINITY;                 // N·m
  bool broken = false;
  bool bodiesCollide = false;
};

// A pair touching after the last step.
struct TouchingPair {
  ColliderId a, b;
  bool isTrigger = false;
  auto operator<=>(const TouchingPair& o) const {
    if (auto c = a <=> o.a; c != 0) return c;
    return b <=> o.b;
  }
  bool operator==(const TouchingPair& o) const { return a == o.a && b == o.b; }
};

// The narrow phase of each pair, but for a pair of objects of their own (a static collider and a
// trigger on a body, or two such triggers) that have both stood where they are through the last
// two passes: Bullet would find the same touch again, and neither is solved (a trigger has no
// response, a static no motion), so its manifold is kept as it stands. Parked vehicles' and
// characters' volumes overlapping the ground they stand on cost nothing a step.
void narrowPhase(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);

// Broadphase filter: layer matrix (through proxy group and mask) and the rules that statics
// never meet statics, a body never meets itself, and a kinematic body never meets a solid static.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

// Bullet's world, refreshing only the bounds of what can have moved. Bullet's default recomputes
// the bounds of every collision object each step, resting ground and buildings included, and
// each refresh puts the object back into the broadphase's tree of moving things: half of a step
// in a streamed city. Here a static collider's bounds are set where it joins the world or is
// moved (setObjectInWorld, setColliderPose); bodies and the triggers on them are refreshed while
// awake, as Bullet does without its forced refresh. Static colliders stay active, so a sleeping
// body still meets the ground exactly as before. Kinematic bodies and the triggers on bodies are
// refreshed only when they stand elsewhere than at their last refresh: their bounds depend on
// their place alone (Bullet sweeps only dynamic bodies' bounds along their motion), so a parked
// vehicle kept kinematic costs nothing a step. Joining the world again (a changed shape) forgets
// the place, and the next step refreshes it.
//
// Bullet's other passes over every collision object each step (the kinematic bodies' velocities,
// the simulation islands) walk here only what can move: the bodies and the triggers on them, in
// the order of Bullet's object array, so islands, pairs and the solver see them exactly as
// Bullet's own passes would. The list is taken afresh after any object joins or leaves (a leaving
// object lets the last one take its place in Bullet's array).
struct DynamicsWorld : btDiscreteDynamicsWorld {
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void internalSingleStepSimulation(btScalar timeStep) override;  // counts the steps
  void updateAabbs() override;
  void saveKinematicState(btScalar timeStep) override;
  void calculateSimulationIslands() override;
  void addCollisionObject(btCollisionObject* object, int group, int mask) override;
  void removeCollisionObject(btCollisionObject* object) override;
  void addRigidBody(btRigidBody* body) override;
  void addRigidBody(btRigidBody* body, int group, int mask) override;
  void removeRigidBody(btRigidBody* body) override;
  PhysicsWorld::State* state = nullptr;  // the records of the objects, see State()

 private:
  const std::vector<btCollisionObject*>& movers();  // every object but static colliders, in order
  std::vector<btCollisionObject*> m_movers;
  bool m_moversStale = true;
};

// ============================================================================ state

struct PhysicsWorld::State {
  State();
  ~State();

  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  DynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  PairFilter pairFilter;

  std::array<uint32_t, kLayerCount> layerRows{};  // bit b of row a: layer a collides with b
  SlotTable<BodyRecord, BodyId> bodies;
  SlotTable<ColliderRecord, ColliderId> colliders;
  SlotTable<JointRecord, JointId> joints;
  std::deque<ShelvedMesh> meshShelf;             // newest last, at most kShelvedTriangles in all
  size_t shelvedTriangles = 0;

  std::vector<BodyId> moved;
  std::vector<ContactEvent> events;
  std::vector<ContactEvent> pendingEvents;       // Left events from removals between steps
  std::vector<TouchingPair> pairs;               // sorted
  std::vector<JointId> broken;
  std::vector<uint32_t> bodyTriggers;            // collider slots of triggers that follow a body
  std::vector<btActionInterface*> stepActions;   // run at the start of each step, in this order
  uint64_t stepCount = 0;                        // Bullet steps begun, the running one included
  float lastStepMilliseconds = 0.0f;
  float lastSolverMilliseconds = 0.0f;

  // Lookups; null for none, dead or stale ids.
  BodyRecord* find(BodyId id) { return bodies.find(id); }
  const BodyRecord* find(BodyId id) const { return bodies.find(id); }
  ColliderRecord* find(ColliderId id) { return colliders.find(id); }
  const ColliderRecord* find(ColliderId id) const { return colliders.find(id); }
  JointRecord* find(JointId id) { return joints.find(id); }
  const JointRecord* find(JointId id) const { return joints.find(id); }
  BodyId bodyId(uint32_t slot) const { return bodies.idOf(slot); }
  ColliderId colliderId(uint32_t slot) const { return colliders.idOf(slot); }
  JointId jointId(uint32_t slot) const { return joints.idOf(slot); }

  // Colliders: body compound, filter bits, reinsertion (bullet_colliders.cpp).
  void rebuildBody(uint32_t bodySlot);           // children, mass, filter; re-enters the world
  void updateBodyMass(BodyRecord& body);
  void placeObject(ColliderRecord& collider);     // world pose of a static or trigger object
  void setObjectInWorld(ColliderRecord& collider, bool inWorld);
  int layerBits(uint32_t layers) const;          // mask of layers that collide with any of them
  void destroyColliderSlot(uint32_t slot, bool rebuildOwner);

  // Reports (physics_reports.cpp).
  void collectContactEvents();
  void leaveAllPairsOf(ColliderId collider);     // Left now, into pendingEvents
  ColliderId colliderAt(const btCollisionObject* object, int childIndex) const;

  // Joints (bullet_joints.cpp).
  void checkBreakableJoints();
  void destroyJointsOf(uint32_t bodySlot);
  void releaseJoint(uint32_t slot);
};

void installBulletHooks();  // material and child-layer callbacks (physics_reports.cpp)
void makeMeshEdges(ColliderRecord& mesh);  // its edge table, if not yet made (bullet_colliders.cpp)

// Pose of the body origin from a centre-of-mass frame (by default its current one), and back.
Pose bodyPoseOf(const BodyRecord& body, const btTransform& massFrame);
Pose bodyPoseOf(const BodyRecord& body);
btTransform massFrameOf(const BodyRecord& body, const Pose& bodyPose);

}  // namespace ravo
