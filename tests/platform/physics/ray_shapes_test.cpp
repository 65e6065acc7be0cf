// Rays against boxes, alone and as compound children: the exact box test against hand-worked
// entries and against Bullet's own ray test; and a wide ground slab met where it really is.
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/physics/physics_world.h"
#include "platform/physics/ray_shapes.h"

namespace ravo::test {
namespace {

constexpr float kPi = 3.14159265f;

// One box in a Bullet world of its own, alone or as a compound's second child.
struct BoxWorld {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &configuration};
  btBoxShape box;
  btSphereShape aside{0.5f};  // the compound's first child, off every ray of the table
  btCompoundShape compound;
  btCollisionObject object;

  BoxWorld(const btVector3& halfExtents, const btTransform& pose, const btTransform* childPose) : box(halfExtents) {
    if (childPose) {
      compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, -40, 0)), &aside);
      compound.addChildShape(*childPose, &box);
      object.setCollisionShape(&compound);
    } else {
      object.setCollisionShape(&box);
    }
    object.setWorldTransform(pose);
    world.addCollisionObject(&object);
    world.updateAabbs();
  }
};

struct Case {
  const char* what;
  btVector3 halfExtents;
  btTransform pose;        // of the object
  bool child;              // the box is the compound's child at childPose
  btTransform childPose;
  btVector3 from, to;
  bool hits;
  float fraction;          // the exact entry, when it hits
  btVector3 normal;
};

btTransform at(const btVector3& position, const btVector3& axis = {0, 1, 0}, float degrees = 0.0f) {
  return btTransform(btQuaternion(axis, degrees * kPi / 180.0f), position);
}

// A box of half extents (1, 0.5, 2) about the origin unless a case says otherwise; the box
// turned 30 degrees about z has its top face at y = 0.5 / cos 30 = 0.57735 over the origin.
std::vector<Case> cases() {
  const btVector3 half(1, 0.5f, 2);
  const btTransform none = at({0, 0, 0});
  const btVector3 tilted(-0.5f, 0.8660254f, 0);
  return {
      {"down onto the top", half, none, false, none, {0.3f, 2, 0.2f}, {0.3f, -2, 0.2f}, true, 0.375f, {0, 1, 0}},
      {"up into the bottom", half, none, false, none, {0.3f, -2, 0.2f}, {0.3f, 2, 0.2f}, true, 0.375f, {0, -1, 0}},
      {"onto the +x face", half, none, false, none, {3, 0.1f, 0.5f}, {-1, 0.1f, 0.5f}, true, 0.5f, {1, 0, 0}},
      {"onto the -x face", half, none, false, none, {-3, 0.1f, 0.5f}, {1, 0.1f, 0.5f}, true, 0.5f, {-1, 0, 0}},
      {"onto the +z face", half, none, false, none, {0.2f, 0, 6}, {0.2f, 0, 1}, true, 0.8f, {0, 0, 1}},
      {"onto the -z face", half, none, false, none, {0.2f, 0, -4}, {0.2f, 0, 0}, true, 0.5f, {0, 0, -1}},
      {"slanting onto the top", half, none, false, none, {-1.5f, 1.5f, 0}, {0.5f, -0.5f, 0}, true, 0.5f, {0, 1, 0}},
      {"just inside an edge", half, none, false, none, {0.95f, 2, 0}, {0.95f, -2, 0}, true, 0.375f, {0, 1, 0}},
      {"across a corner", half, none, false, none, {2, 1.6f, 0}, {0, -0.4f, 0}, true, 0.55f, {0, 1, 0}},
      {"just past an edge", half, none, false, none, {1.05f, 2, 0}, {1.05f, -2, 0}, false, 0, {}},
      {"beside the box", half, none, false, none, {3, 2, 0}, {3, -2, 0}, false, 0, {}},
      {"starting inside", half, none, false, none, {0, 0, 0}, {0, 3, 0}, false, 0, {}},
      {"stopping short", half, none, false, none, {0, 3, 0}, {0, 1, 0}, false, 0, {}},
      {"running far past", half, none, false, none, {0, 3, 0}, {0, -30, 0}, true, 2.5f / 33.0f, {0, 1, 0}},
      {"turned box", half, at({0, 0, 0}, {0, 0, 1}, 30), false, none, {0, 3, 0}, {0, -3, 0}, true,
       (3 - 0.5773503f) / 6, tilted},
      {"moved and turned box", half, at({4, 1, -2}, {0, 1, 0}, 90), false, none, {4, 1, -6}, {4, 1, -2}, true,
       0.75f, {0, 0, -1}},
      {"compound child", half, at({5, 0, 0}), true, at({0, 2, 0}, {0, 0, 1}, 30), {5, 5, 0}, {5, -1, 0}, true,
       (5 - 2.5773503f) / 6, tilted},
      {"compound child of a turned object", half, at({5, 0, 0}, {0, 1, 0}, 90), true, at({0, 2, 0}, {0, 0, 1}, 30),
       {5, 5, 0}, {5, -1, 0}, true, (5 - 2.5773503f) / 6, {0, 0.8660254f, 0.5f}},
      {"compound child missed", half, at({5, 0, 0}), true, at({0, 2, 0}), {8, 5, 0}, {8, -1, 0}, false, 0, {}},
  };
}

// Bullet's convex ray cast stops within 1 cm of the surface, so it agrees to about that.
constexpr float kBulletDistance = 0.01f;  // m
constexpr float kBulletNormal = 0.02f;

TEST(RayShapes, BoxEntriesAreExactAndAgreeWithBullet) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    BoxWorld scene(c.halfExtents, c.pose, c.child ? &c.childPose : nullptr);
    btCollisionWorld::ClosestRayResultCallback ours(c.from, c.to);
    castRay(scene.world, c.from, c.to, ours);
    btCollisionWorld::ClosestRayResultCallback bullets(c.from, c.to);
    scene.world.rayTest(c.from, c.to, bullets);

    ASSERT_EQ(ours.hasHit(), c.hits);
    ASSERT_EQ(bullets.hasHit(), c.hits);
    if (!c.hits) continue;
    const float length = (c.to - c.from).length();
    EXPECT_NEAR(ours.m_closestHitFraction, c.fraction, 1e-5f);
    EXPECT_NEAR((ours.m_hitNormalWorld - c.normal).length(), 0.0f, 1e-5f);
    EXPECT_NEAR((ours.m_hitPointWorld - c.from.lerp(c.to, c.fraction)).length(), 0.0f, 1e-5f);
    EXPECT_NEAR(ours.m_closestHitFraction * length, bullets.m_closestHitFraction * length, kBulletDistance);
    EXPECT_NEAR((ours.m_hitNormalWorld - bullets.m_hitNormalWorld).length(), 0.0f, kBulletNormal);
    EXPECT_EQ(ours.m_collisionObject, &scene.object);
  }
}

// Hits on a compound name the child they hit, boxes and the other shapes (through Bullet) alike.
struct ChildIndex : btCollisionWorld::ClosestRayResultCallback {
  using ClosestRayResultCallback::ClosestRayResultCallback;
  int child = -2;
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorld) override {
    child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(result, normalInWorld);
  }
};

TEST(RayShapes, CompoundHitsNameTheirChild) {
  const btTransform child = at({0, 2, 0});
  BoxWorld scene({1, 0.5f, 1}, at({5, 0, 0}), &child);
  const struct {
    btVector3 from, to;
    int child;
    float fraction;
  } rays[] = {{{5, 5, 0}, {5, -45, 0}, 1, 2.5f / 50}, {{5, -30, 0}, {5, -45, 0}, 0, 9.5f / 15}};
  for (const auto& ray : rays) {
    ChildIndex hit(ray.from, ray.to);
    castRay(scene.world, ray.from, ray.to, hit);
    ASSERT_TRUE(hit.hasHit());
    EXPECT_EQ(hit.child, ray.child);
    EXPECT_NEAR(hit.m_closestHitFraction, ray.fraction, 0.01f / (ray.to - ray.from).length());
  }
}

// Boxes stacked along y at x = 0 and one more at x = 10, in a world of their own.
struct Stack {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &configuration};
  btBoxShape shape{{1, 0.5f, 1}};
  std::vector<std::unique_ptr<btCollisionObject>> boxes;

  Stack() {
    for (const btVector3& at : {btVector3(0, -9, 0), btVector3(0, -1, 0), btVector3(0, -5, 0), btVector3(10, -3, 0)}) {
      boxes.push_back(std::make_unique<btCollisionObject>());
      boxes.back()->setCollisionShape(&shape);
      boxes.back()->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
      world.addCollisionObject(boxes.back().get());
    }
    world.updateAabbs();
  }
};

// The nearest of several boxes along one ray wins, whichever the broadphase offers first.
TEST(RayShapes, NearestBoxWins) {
  Stack stack;
  btCollisionWorld::ClosestRayResultCallback hit({0, 2, 0}, {0, -10, 0});
  castRay(stack.world, {0, 2, 0}, {0, -10, 0}, hit);
  ASSERT_TRUE(hit.hasHit());
  EXPECT_EQ(hit.m_collisionObject, stack.boxes[1].get());
  EXPECT_NEAR(hit.m_closestHitFraction, 2.5f / 12, 1e-6f);
}

// A bundle gathered about some rays gives each the hit castRay gives, inside its box or not.
TEST(RayShapes, BundleHitsAreCastRayHits) {
  Stack stack;
  RayBundle bundle;
  bundle.gather(stack.world, {-2, -7, -2}, {2, 3, 2});
  const struct {
    btVector3 from, to;
    int box;  // -1: none
  } rays[] = {{{0, 2, 0}, {0, -10, 0}, 1},  {{0.5f, 2, 0}, {0.5f, -0.7f, 0}, 1}, {{1.5f, 2, 0}, {1.5f, -6, 0}, -1},
              {{10, 2, 0}, {10, -6, 0}, 3}, {{0, -6, 0}, {0, -20, 0}, 0}};
  for (const auto& ray : rays) {
    SCOPED_TRACE(testing::Message() << "from x " << ray.from.x() << " y " << ray.from.y());
    btCollisionWorld::ClosestRayResultCallback bundled(ray.from, ray.to), cast(ray.from, ray.to);
    bundle.cast(stack.world, ray.from, ray.to, bundled);
    castRay(stack.world, ray.from, ray.to, cast);
    ASSERT_EQ(bundled.hasHit(), ray.box >= 0);
    ASSERT_EQ(cast.hasHit(), ray.box >= 0);
    if (ray.box < 0) continue;
    EXPECT_EQ(bundled.m_collisionObject, stack.boxes[static_cast<size_t>(ray.box)].get());
    EXPECT_EQ(bundled.m_collisionObject, cast.m_collisionObject);
    EXPECT_EQ(bundled.m_closestHitFraction, cast.m_closestHitFraction);
  }
}

// A body moves on after its bounds were last refreshed (the wheels cast at the start of a step,
// before the step refreshes them): the broadphase's tree keeps wider bounds for it, and the ray
// that meets its moved part through Bullet's walk meets it through a bundle too.
TEST(RayShapes, BundleMeetsWhatMovedSinceItsBoundsWereSet) {
  BoxWorld scene({0.5f, 0.5f, 0.5f}, at({0, 0, 0}), nullptr);
  scene.object.setWorldTransform(at({0.01f, 0, 0}));
  scene.world.updateAabbs();
  scene.object.setWorldTransform(at({0.05f, 0, 0}));  // its own bounds now end before x 0.55
  const btVector3 from(0.545f, 2, 0), to(0.545f, -2, 0);
  RayBundle bundle;
  bundle.gather(scene.world, {-1, -3, -1}, {1, 3, 1});
  btCollisionWorld::ClosestRayResultCallback bundled(from, to), bullets(from, to);
  bundle.cast(scene.world, from, to, bundled);
  scene.world.rayTest(from, to, bullets);
  ASSERT_TRUE(bullets.hasHit());
  ASSERT_TRUE(bundled.hasHit());
  EXPECT_NEAR(bundled.m_closestHitFraction, 0.375f, 1e-6f);
}

// Wheel-length rays onto a slab 2 km wide, as a test ground or a wide road piece is, meet its
// top where it is, all over it.
TEST(RayShapes, WideGroundSlabIsMetWhereItIs) {
  PhysicsWorld world;
  ColliderSettings slab;
  slab.halfExtents = {1000, 0.5f, 1000};
  slab.pose.position = {0, -0.5f, 0};
  ColliderId ground = world.createCollider(slab);
  world.step(0.02f);
  for (float x = -900; x <= 900; x += 97.3f) {
    for (float z = -900; z <= 900; z += 131.7f) {
      SCOPED_TRACE(testing::Message() << "x " << x << " z " << z);
      auto hit = world.raycast({x, 0.45f, z}, {0, -1, 0}, 0.63f);
      ASSERT_TRUE(hit);
      EXPECT_EQ(hit->collider, ground);
      EXPECT_NEAR(hit->distance, 0.45f, 1e-4f);
      EXPECT_NEAR(hit->normal.y, 1.0f, 1e-6f);
    }
  }
}

}  // namespace
}  // namespace ravo::test
