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
// The rigid body of a live body (its transform is the centre-of-mass frame), else null.
btRigidBody* bulletBodyOf(PhysicsWorld& world, BodyId body);

}  // namespace ravo
