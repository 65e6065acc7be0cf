// Bodies sliding over a triangle mesh (the world's ground is one, in 10 m cells) cross the edges
// its triangles share without being kicked up: the contacts keep the face's normal.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "physics_test_scene.h"

namespace ravo::test {
namespace {

// Flat ground at y = 0 from x = -10 to 410, z -40 to 40, in 10 m cells of two triangles each.
ColliderId cellGround(Scene& scene) {
  ColliderSettings ground;
  ground.shape = ColliderShape::TriangleMesh;
  ground.friction = 0;
  constexpr uint32_t kAlong = 42, kAcross = 8;
  for (uint32_t i = 0; i <= kAlong; ++i)
    for (uint32_t j = 0; j <= kAcross; ++j)
      ground.points.push_back({-10.0f + 10.0f * static_cast<float>(i), 0, -40.0f + 10.0f * static_cast<float>(j)});
  for (uint32_t i = 0; i < kAlong; ++i)
    for (uint32_t j = 0; j < kAcross; ++j) {
      const uint32_t a = i * (kAcross + 1) + j, b = a + 1, c = a + kAcross + 1, d = c + 1;
      ground.indices.insert(ground.indices.end(), {a, b, c, b, d, c});
    }
  return scene.world.createCollider(ground);
}

TEST(MeshEdges, ABodySlidingFastAcrossSharedEdgesStaysOnTheSurface) {
  struct Case { const char* what; Vec3 across; bool groundFirst; bool triggerFirst = false; };
  const Case cases[] = {{"along the cells", {40, 0, 0}, true},
                        {"across the diagonals", {36, 0, 17}, true},
                        {"the ground made after the body", {40, 0, 0}, false},
                        {"the ground first touched by a parked vehicle's volume", {40, 0, 0}, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene scene;
    if (c.groundFirst) cellGround(scene);
    if (c.triggerFirst) {
      BodySettings parked;
      parked.pose.position = {0, 0.5f, 20};
      parked.kinematic = true;
      scene.box(scene.world.createBody(parked), {}, 1.0f, true);  // reaches 0.5 m into the ground
      scene.run(25);
    }
    // A sled on three balls, as an aeroplane stands on its wheels.
    BodySettings settings;
    settings.pose.position = {0, 0.3f, -20};
    settings.mass = 200;
    settings.canSleep = false;
    const BodyId sled = scene.world.createBody(settings);
    for (const Vec3& at : {Vec3{-1.5f, 0, 0}, Vec3{1.5f, 0, 0}, Vec3{0, 0, 2.5f}}) {
      ColliderSettings wheel;
      wheel.shape = ColliderShape::Sphere;
      wheel.radius = 0.3f;
      wheel.friction = 0;
      wheel.body = sled;
      wheel.pose.position = at;
      scene.world.createCollider(wheel);
    }
    if (!c.groundFirst) cellGround(scene);
    scene.run(25);  // settle
    scene.world.setVelocity(sled, c.across);
    float highest = 0, fastestUp = 0;
    for (int i = 0; i < 400; ++i) {  // 8 s: 300 m and more, over 30 edges
      scene.run(1);
      highest = std::max(highest, scene.world.position(sled).y);
      fastestUp = std::max(fastestUp, scene.world.velocity(sled).y);
    }
    EXPECT_GT(scene.world.position(sled).x, 250.0f) << "it slid on";
    EXPECT_LT(highest, 0.32f) << "never lifted off the ground";
    EXPECT_LT(fastestUp, 0.2f) << "m/s up";
  }
}

}  // namespace
}  // namespace ravo::test
