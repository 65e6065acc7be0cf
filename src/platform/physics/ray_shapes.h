// Rays through a Bullet collision world for the scene queries and the wheel rays.
//
// castRay walks the broadphase and keeps the callback's contract exactly as
// btCollisionWorld::rayTest does (same candidates in the same order, needsCollision first, a hit
// reported only when nearer than the callback's closest fraction, child index of a compound in
// m_localShapeInfo), but meets boxes, alone or as children of a compound, with an exact slab test.
// Bullet's own ray against a convex shape is an iterative cast that stops once the ray point
// comes within 1 cm of the shape: its fraction falls short by up to that, its normal leans toward
// the nearest corners (by several degrees on a thin road slab), and a ray passing within 1 cm of
// an edge counts as a hit. The slab gives the true entry point and face normal, for far fewer
// instructions. Every other shape still goes through Bullet.
#pragma once

#include <vector>

#include "platform/physics/physics_world_internal.h"

namespace ravo {

// Where a segment first enters a shape.
struct ShapeEntry {
  float fraction = 1.0f;      // of the way from -> to
  btVector3 normal{0, 1, 0};  // unit, world, on the face it enters through
};

// The entry of the segment from -> to (world) into the box of the given half extents placed at
// `pose`, when it lies before `maxFraction`. A segment that starts inside or on the surface does
// not enter it (as with Bullet's rays).
bool rayIntoBox(const btTransform& pose, const btVector3& halfExtents, const btVector3& from, const btVector3& to,
                float maxFraction, ShapeEntry& entry);

// btCollisionWorld::rayTest with the exact box test.
void castRay(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& callback);

// Several short rays close together (a vehicle's wheels): the broadphase is searched once for
// the box around them all, and each ray then meets only what it gathered whose broadphase bounds
// it crosses, the same candidates its own broadphase walk would meet. Gather right before
// casting, while nothing moves; a ray that leaves the gathered box goes through castRay, as
// every ray does in a world whose broadphase is not Bullet's tree.
class RayBundle {
 public:
  void gather(const btCollisionWorld& world, const btVector3& low, const btVector3& high);
  // castRay in the world the bundle was gathered in.
  void cast(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
            btCollisionWorld::RayResultCallback& callback) const;

 private:
  // An object the broadphase gave, with the bounds its tree keeps for it.
  struct Candidate {
    const btBroadphaseProxy* proxy;
    btVector3 bounds[2];  // m, world: low, high
  };
  btVector3 m_low{0, 0, 0}, m_high{-1, -1, -1};  // m, world: empty until gathered
  std::vector<Candidate> m_candidates;
};

// The nearest solid hit of a ray from -> to, skipping triggers, one body and layers outside the
// mask, through a bundle gathered around the ray.
bool rayPastBody(const PhysicsWorld& world, const RayBundle& bundle, const btVector3& from, const btVector3& to,
                 BodyId ignored, uint32_t layerMask, RayContact& contact);

}  // namespace ravo
