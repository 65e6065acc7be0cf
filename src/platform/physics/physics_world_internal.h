// Bullet behind a PhysicsWorld, for engine packages built on top of it (the wheeled vehicle).
// Not part of the public physics API: game code never includes this header.
#pragma once

#include <btBulletDynamicsCommon.h>

#include "platform/physics/physics_world.h"

namespace ravo {

// Both frames use the same numbers (x, y, z and quaternion components map 1:1).
inline btVector3 toBullet(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 fromBullet(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBullet(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat fromBullet(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform toBullet(const Pose& p) { return btTransform(toBullet(p.rotation), toBullet(p.position)); }
inline Pose fromBullet(const btTransform& t) { return {fromBullet(t.getOrigin()), fromBullet(t.getRotation())}; }

btDiscreteDynamicsWorld& bulletWorldOf(PhysicsWorld& world);

// The nearest solid hit of a ray (rayPastBody in ray_shapes.h, the lean path for rays cast
// every step: vehicle wheels).
struct RayContact {
  btVector3 point{0, 0, 0};     // m, world
  btVector3 normal{0, 1, 0};    // unit, world
  float fraction = 1.0f;        // of the way from -> to
  ColliderId collider{};
};
// Actions run at the start of every step, before forces are integrated (Bullet's own actions run
// after), so their impulses and gravity meet in the same solve: a vehicle standing on its springs
// then reports no velocity. Remove an action before it is destroyed.
void addStepAction(PhysicsWorld& world, btActionInterface* action);
void removeStepAction(PhysicsWorld& world, btActionInterface* action);

// The rigid body of a live body (its transform is the centre-of-mass frame), else null.
btRigidBody* bulletBodyOf(PhysicsWorld& world, BodyId body);

}  // namespace ravo
