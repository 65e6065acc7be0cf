// BulletMirror: a plain Bullet world that holds a copy of every collision object of another
// Bullet world (ours, behind a PhysicsWorld), for timing Bullet alone on the very same scene.
//
// Copies share the source's shapes (never copied, never owned) and take its transforms, masses,
// inertia, damping, filters, velocities and sleep states at each sync(). Dynamic bodies are put
// where the source has them; kinematic bodies are moved there (Bullet derives their velocity from
// the move, as in the source). Vehicles the source drives as step actions are plain
// btRaycastVehicles here, added with addVehicle(). The pair filter is the one a plain user needs
// for the same layers: group and mask both ways, no static-static pairs, no body with its own
// triggers, no kinematic body with a solid static (as Bullet's default filters give). Bullet's global contact callbacks are left off the copies.
//
// Static copies are set as a plain Bullet user sets resting ground to skip Bullet's refresh of
// every object's bounds each step: asleep, with the refresh of all bounds off (the source skips
// the refresh of its static colliders its own way), their bounds set when they join or move.
//
// Life cycle: construct on the source world, addVehicle() for each driven chassis, then once per
// step: sync() (the copies follow the source), drive the vehicles, step(dt). Call sync() right
// before every step: a shape the source let go of is only safe to use after the sync that drops
// its copy. Destroy the mirror before the source.
//
// Stepped alone: sync() once, standAlone() (the copies take shapes of their own, so the source
// may let go of its shapes), then keep kinematicMoves() of each later step of the source and give
// them back with replay() before each step of the copy, with the pushes of the game's forces
// (pushesNow(), push()); sync() is not called again. Only what
// the source held at the sync is there; a copy whose source went stays where it was last moved.
#pragma once

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "plain_vehicle.h"

namespace ravo::bench {

class BulletMirror {
 public:
  explicit BulletMirror(btDiscreteDynamicsWorld& source);
  ~BulletMirror();
  BulletMirror(const BulletMirror&) = delete;
  BulletMirror& operator=(const BulletMirror&) = delete;

  // A raycast vehicle on the copy of `chassis` (a source body), made at the next sync.
  void addVehicle(const btRigidBody* chassis, const VehicleTuning& tuning);
  PlainVehicle* vehicle(const btRigidBody* chassis);  // null until made, or once its body went

  void sync();
  void step(float dt);  // one Bullet step of exactly dt seconds

  void standAlone();  // throws for a shape kind it cannot copy
  // Where the source's kinematic bodies are now, for each that has a matching copy.
  using Moves = std::vector<std::pair<btCollisionObject*, btTransform>>;
  Moves kinematicMoves() const;
  void replay(const Moves& moves);  // the copies moved there, as sync() moves them
  // The forces and torques the source's game has put on its dynamic bodies for the step about to
  // run (a boat's buoyancy and drag), gravity taken out, for each copy but the vehicles' chassis
  // (driven here by their own model): read them at the start of the source's step (from a step
  // action of the source's), give them back with push() before the copy's step.
  struct Push {
    btRigidBody* copy = nullptr;
    btVector3 force{0, 0, 0}, torque{0, 0, 0};  // N, N·m, world
  };
  using Pushes = std::vector<Push>;
  Pushes pushesNow() const;
  void push(const Pushes& pushes);
  // m: how far the copy of a dynamic body (the vehicles' chassis left out) stands from its
  // source at most: the two worlds stay alike only while this stays small.
  float farthestDrift() const;

  btDiscreteDynamicsWorld& world() { return world_; }
  int objectCount() const { return world_.getNumCollisionObjects(); }

 private:
  struct Copy;
  struct Filter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
  };

  bool stillMatches(const Copy& copy, const btCollisionObject& source) const;
  std::unique_ptr<Copy> makeCopy(const btCollisionObject& source);
  void follow(Copy& copy);
  void drop(const btCollisionObject* source);

  btDiscreteDynamicsWorld& source_;
  btDefaultCollisionConfiguration configuration_;
  btCollisionDispatcher dispatcher_{&configuration_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
  Filter filter_;
  std::unordered_map<const btCollisionObject*, std::unique_ptr<Copy>> copies_;
  std::unordered_map<const btRigidBody*, VehicleTuning> wanted_;  // vehicles by source chassis
  std::vector<const btCollisionObject*> gone_;  // scratch of sync()
  std::vector<std::unique_ptr<btCollisionShape>> ownShapes_;        // after standAlone()
  std::vector<std::unique_ptr<btStridingMeshInterface>> ownMeshes_;  // and the meshes' triangles
  std::vector<std::vector<btScalar>> ownVertices_;
  std::vector<std::vector<int>> ownIndices_;
  btCollisionShape* copyOf(const btCollisionShape* shape);
  uint64_t stamp_ = 0;                          // syncs so far
};

}  // namespace ravo::bench
