// The physics world: rigid bodies, their colliders, joints, contact reports and scene queries.
//
// This layer knows nothing of the engine's objects. It speaks small ids, poses and 64-bit user
// values; a binding maps objects and components onto it. It runs on Bullet (discrete dynamics
// world, dynamic AABB tree broadphase), which stays hidden behind this header.
//
// Life cycle: create a PhysicsWorld, create bodies and colliders, call step(dt) once per fixed
// step (the world steps exactly dt, in one go), then read contactEvents(), brokenJoints() and
// movedBodies() and write poses back. The renderer asks interpolatedPose() between steps.
// Main thread only. Ids stay valid until destroyed; a destroyed id is recognised and ignored.
// A step refreshes the broadphase bounds of awake bodies only: a static collider gets its bounds
// when it is made, switched on or moved, a body moved by setPose at once.
//
// Bullet's process-wide contact-added and compound-child callbacks are set by every world;
// they only act on objects of a PhysicsWorld, so other Bullet users in the process are unaffected.
//
// Frame and units: the game's frame (x right, y up, z forward, left-handed), metres, seconds,
// kilograms, newtons. Velocities in m/s, angular velocities in rad/s (world axes), joint angles
// and limits in degrees.
//
// Sections: ids and small types, body settings, collider settings, contact reports, queries,
// joints, stats, PhysicsWorld (world, bodies, forces, colliders, step and reports, queries, joints).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/core/math.h"

namespace ravo {

// ============================================================================ ids and small types

// A body, collider or joint owned by the world. Default-constructed = none. The generation tells
// a destroyed id from a new one that reuses its slot. Kind only keeps the three apart as types.
template <class Kind>
struct SlotId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 = none
  bool isValid() const { return generation != 0; }
  auto operator<=>(const SlotId&) const = default;
};

using BodyId = SlotId<struct BodyKind>;
using ColliderId = SlotId<struct ColliderKind>;
using JointId = SlotId<struct JointKind>;

// A position (m) and rotation in world space, or relative to a body where a name says local.
struct Pose {
  Vec3 position{};
  Quat rotation{};
};

// Which of three world axes are held still (no motion along / about that axis).
struct AxisLocks {
  bool x = false, y = false, z = false;
};

// How a push is measured. Force and acceleration act over the next step; impulse and velocity
// change act at once. Acceleration and velocity change ignore the body's mass (and inertia).
enum class ForceMode {
  Force,           // N (torque: N·m)
  Acceleration,    // m/s² (torque: rad/s²)
  Impulse,         // N·s (torque: N·m·s)
  VelocityChange,  // m/s (torque: rad/s)
};

inline constexpr int kLayerCount = 32;           // collision layers are 0..31
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

// ============================================================================ body settings

struct BodySettings {
  Pose pose{};                         // body origin in the world
  float mass = 1.0f;                 // kg, > 0; ignored while kinematic
  Vec3 centerOfMass{};                 // m, relative to the body origin, body frame
  float linearDrag = 0.0f;           // fraction of linear velocity lost per second, 0..1
  float angularDrag = 0.05f;         // fraction of angular velocity lost per second, 0..1
  bool useGravity = true;
  bool kinematic = false;            // moved by the caller (moveKinematic), pushes others, never pushed
  bool canSleep = true;              // false keeps the body awake at all times
  Vec3 velocity{};                     // m/s, world
  Vec3 angularVelocity{};              // rad/s, world
  AxisLocks freezePosition{};          // world axes the body may not move along
  AxisLocks freezeRotation{};          // world axes the body may not turn about
  float sleepSpeed = 0.08f;          // m/s below which (with sleepTurnRate) it may fall asleep
  float sleepTurnRate = 0.1f;        // rad/s
  uint64_t userValue = 0;            // for the caller, returned unchanged
};

// ============================================================================ collider settings

enum class ColliderShape { Box, Sphere, Capsule, TriangleMesh, ConvexHull };
enum class Axis { X, Y, Z };

struct ColliderSettings {
  ColliderShape shape = ColliderShape::Box;
  Vec3 halfExtents{0.5f, 0.5f, 0.5f};  // box, m; rays miss boxes kilometres wide and balls sink
                                       // into them: use a mesh there
  float radius = 0.5f;                 // sphere and capsule, m
  float height = 2.0f;                 // capsule, end to end including both caps, m (>= 2 radius)
  Axis capsuleAxis = Axis::Y;          // capsule length direction in the collider frame
  std::vector<Vec3> points{};            // mesh vertices or hull points, m, collider frame
  std::vector<uint32_t> indices{};       // mesh triangles, three vertex indices each; bodies slide over the
                                         // edges triangles share without a kick (each mesh gets an edge table)
  BodyId body{};                         // none = static collider placed at pose in the world
  Pose pose{};                           // relative to the body origin, or world pose when static
  float friction = 0.5f;               // Coulomb coefficient; a pair uses the geometric mean
  float bounce = 0.0f;                 // restitution 0..1; a pair uses the larger one
  bool trigger = false;                // reports overlaps, never pushes anything
  bool enabled = true;                 // disabled = not in the world at all
  int layer = 0;                       // 0..31, see setLayersCollide
  uint64_t userValue = 0;              // for the caller, returned in reports and queries
};

// ============================================================================ contact reports

enum class ContactPhase { Entered, Stayed, Left };

struct ContactPoint {
  Vec3 position{};            // m, world, midway between the two surfaces
  Vec3 normal{};              // unit, world, pointing from collider b towards collider a
  float separation = 0.0f;  // m, negative when the surfaces overlap
};

// One touching (or overlapping, for triggers) pair of colliders. a < b by id, so the order of a
// pair never changes. Pairs are read from Bullet's contact manifolds after the step: a pair
// touches while it has a contact point within Bullet's contact margin (about 2 cm). Entered the first step the pair touches, Stayed every following step while
// it does, Left the first step it does not or at once when either collider goes away.
// A kinematic body and a solid static collider never make a pair (neither can push the other);
// a trigger reports every body, kinematic ones included.
struct ContactEvent {
  ContactPhase phase = ContactPhase::Entered;
  bool isTrigger = false;     // at least one of the two is a trigger; no points, no impulse
  ColliderId a{}, b{};
  BodyId bodyA{}, bodyB{};    // none for static colliders
  uint64_t userValueA = 0, userValueB = 0;
  std::vector<ContactPoint> points{};  // collisions only; empty for Left
  Vec3 impulse{};               // N·s, total applied to a by b this step
  Vec3 relativeVelocity{};      // m/s, velocity of a minus b at the first point, before the step
};

// ============================================================================ queries

// Which colliders a query may hit. The spans are read during the call only.
struct QueryFilter {
  uint32_t layerMask = kAllLayers;         // bit n set = layer n may be hit
  bool includeTriggers = false;
  std::span<const BodyId> ignoreBodies{};    // all colliders of these bodies are skipped
  std::span<const ColliderId> ignoreColliders{};
};

struct QueryHit {
  ColliderId collider{};
  BodyId body{};                // none for static colliders
  uint64_t userValue = 0;     // the collider's
  Vec3 point{};                 // m, world
  Vec3 normal{};                // unit, world, away from the hit surface
  float distance = 0.0f;      // m along the query direction; 0 for overlaps
};

// ============================================================================ joints

// A hinge about one axis through an anchor, both given in world space at creation. A missing
// body is the world. The angle is 0 in the pose the bodies have at creation.
struct HingeSettings {
  BodyId bodyA{};                      // required
  BodyId bodyB{};                      // none = hinged to the world
  Vec3 anchor{};                       // m, world
  Vec3 axis{0, 1, 0};                // world direction, positive angles turn about it
  bool useLimits = false;
  float lowerLimitDegrees = -45.0f;
  float upperLimitDegrees = 45.0f;
  bool useSpring = false;
  float springStiffness = 0.0f;      // N·m/rad
  float springDamping = 0.0f;        // N·m·s/rad
  float springTargetDegrees = 0.0f;
  bool useMotor = false;
  float motorTargetSpeed = 0.0f;     // degrees per second
  float motorMaxTorque = 0.0f;       // N·m
  float breakForce = INFINITY;       // N at the anchor above which the joint breaks
  float breakTorque = INFINITY;      // N·m about the anchor above which the joint breaks
  bool bodiesCollide = false;        // whether the two joined bodies still collide
};

// Holds two bodies (or a body and the world) in the relative pose they have at creation.
struct FixedJointSettings {
  BodyId bodyA{};                      // required
  BodyId bodyB{};                      // none = fixed to the world
  float breakForce = INFINITY;       // N
  float breakTorque = INFINITY;      // N·m
  bool bodiesCollide = false;
};

// ============================================================================ stats

struct PhysicsStats {
  int bodyCount = 0;
  int activeBodyCount = 0;     // awake, moved by the last step
  int colliderCount = 0;
  int contactPairCount = 0;    // touching or overlapping pairs after the last step
  int jointCount = 0;
  float lastStepMilliseconds = 0.0f;  // wall time of the last step including reports
  float lastSolverMilliseconds = 0.0f;  // of that, inside Bullet's own step
};

// ============================================================================ PhysicsWorld

class PhysicsWorld {
 public:
  // ---------------------------------------------------------------- world
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void setGravity(const Vec3& gravity);                  // m/s², default (0, -9.81, 0)
  Vec3 gravity() const;                                  // m/s²
  void setLayersCollide(int layerA, int layerB, bool collide);  // symmetric; all pairs collide at first
  bool layersCollide(int layerA, int layerB) const;      // false for layers outside 0..31

  // ---------------------------------------------------------------- bodies
  BodyId createBody(const BodySettings& settings);       // a body without colliders until given some
  void destroyBody(BodyId body);                         // with its colliders and joints
  bool isAlive(BodyId body) const;                       // false for none and destroyed ids

  Pose pose(BodyId body) const;                          // body origin, after the last step
  Vec3 position(BodyId body) const;                      // m, body origin (cheaper than pose)
  void setPose(BodyId body, const Pose& pose);           // teleport: no sweep, velocity kept
  void moveKinematic(BodyId body, const Pose& target);   // reached at the next step, pushing others
  Vec3 velocity(BodyId body) const;                      // m/s of the centre of mass
  void setVelocity(BodyId body, const Vec3& velocity);   // m/s, wakes the body
  Vec3 angularVelocity(BodyId body) const;               // rad/s
  void setAngularVelocity(BodyId body, const Vec3& angularVelocity);  // rad/s, wakes the body
  Vec3 pointVelocity(BodyId body, const Vec3& worldPoint) const;  // m/s of a point fixed to the body

  float mass(BodyId body) const;                         // kg
  void setMass(BodyId body, float mass);                 // keeps velocities, recomputes inertia
  Vec3 centerOfMass(BodyId body) const;                  // m, body frame
  void setCenterOfMass(BodyId body, const Vec3& local);  // keeps the body origin where it is
  void setDrag(BodyId body, float linearDrag, float angularDrag);  // fractions lost per second
  void setUseGravity(BodyId body, bool useGravity);      // off: floats, other forces still act
  void setKinematic(BodyId body, bool kinematic);        // kinematic: moved by moveKinematic only
  bool isKinematic(BodyId body) const;                   // false for dead ids
  void setFreeze(BodyId body, AxisLocks position, AxisLocks rotation);  // world axes held still

  void sleep(BodyId body);                               // stops it; wakes on touch or push
  void wake(BodyId body);                                // simulated again from the next step
  bool isSleeping(BodyId body) const;                    // asleep: not moved, not in movedBodies
  uint64_t userValue(BodyId body) const;                 // as given in BodySettings
  std::span<const ColliderId> colliders(BodyId body) const;  // in creation order

  // ---------------------------------------------------------------- forces (wake the body)
  void addForce(BodyId body, const Vec3& force, ForceMode mode = ForceMode::Force);  // at the centre of mass
  // At a world point (m): also turns the body about its centre of mass.
  void addForceAtPoint(BodyId body, const Vec3& force, const Vec3& worldPoint,
                       ForceMode mode = ForceMode::Force);
  void addRelativeForce(BodyId body, const Vec3& localForce, ForceMode mode = ForceMode::Force);  // body axes
  void addTorque(BodyId body, const Vec3& torque, ForceMode mode = ForceMode::Force);  // world axes
  void addRelativeTorque(BodyId body, const Vec3& localTorque, ForceMode mode = ForceMode::Force);  // body axes

  // ---------------------------------------------------------------- colliders
  // Invalid id (and a logged error) for bad settings, such as a mesh on a body or a dead body.
  ColliderId createCollider(const ColliderSettings& settings);
  void destroyCollider(ColliderId collider);             // pairs it was in report Left next
  bool isAlive(ColliderId collider) const;               // false for none and destroyed ids
  BodyId bodyOf(ColliderId collider) const;              // none for static colliders
  void setColliderEnabled(ColliderId collider, bool enabled);  // disabling reports Left next
  bool isColliderEnabled(ColliderId collider) const;     // false for dead ids
  void setColliderPose(ColliderId collider, const Pose& pose);  // local to its body, or world
  void setColliderLayer(ColliderId collider, int layer); // 0..31; pairs are found afresh
  void setColliderMaterial(ColliderId collider, float friction, float bounce);  // for new contacts
  uint64_t userValue(ColliderId collider) const;         // as given in ColliderSettings

  // ---------------------------------------------------------------- step and reports
  void step(float dt);                                   // advances exactly dt seconds
  // Pose at fraction 0..1 between the two last steps (position lerp, rotation slerp).
  Pose interpolatedPose(BodyId body, float fraction) const;
  std::span<const BodyId> movedBodies() const;           // awake bodies of the last step, by id
  // Contact events of the last step, sorted by (a, b). Left events caused by removing or
  // disabling colliders between steps come first in the next step's list.
  std::span<const ContactEvent> contactEvents() const;
  std::span<const JointId> brokenJoints() const;        // joints that broke in the last step
  PhysicsStats stats() const;                            // for a debug panel (walks every body)
  float lastSolverMilliseconds() const;                  // stats().lastSolverMilliseconds, cheaply

  // ---------------------------------------------------------------- queries
  // Directions need not be unit length; distances are in metres along them.
  std::optional<QueryHit> raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                  const QueryFilter& filter = {}) const;  // nearest hit
  std::vector<QueryHit> raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                   const QueryFilter& filter = {}) const;  // nearest first
  std::optional<QueryHit> sphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                     float maxDistance, const QueryFilter& filter = {}) const;  // nearest
  std::vector<QueryHit> overlapSphere(const Vec3& center, float radius,
                                      const QueryFilter& filter = {}) const;  // by collider id

  // ---------------------------------------------------------------- joints
  JointId createHinge(const HingeSettings& settings);    // invalid id (logged) without a live bodyA
  JointId createFixedJoint(const FixedJointSettings& settings);  // holds the current relative pose
  void destroyJoint(JointId joint);                      // also for broken joints
  bool isAlive(JointId joint) const;                     // false once destroyed (or its body)
  bool isBroken(JointId joint) const;                    // broken joints stay until destroyed
  float hingeAngle(JointId joint) const;                 // degrees, 0 at creation
  void setHingeMotor(JointId joint, bool on, float targetSpeedDegrees, float maxTorque);  // deg/s, N·m

  struct State;  // internal, see physics_world_state.h

 private:
  friend State& stateOf(PhysicsWorld& world);
  friend const State& stateOf(const PhysicsWorld& world);
  std::unique_ptr<State> m_state;
};

}  // namespace ravo
