// Bodies, forces, queries, joints and determinism of the physics world.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "physics_test_scene.h"

namespace ravo::test {
namespace {

// Bodies from here move only as a test pushes them: gravity is off, and angular drag is zero so a
// spin keeps its speed. The cube from box() has the default half extent of 0.5 m, and the inertia
// of mass / 6 used in the expected numbers depends on that size.
BodyId floating(Scene& scene, const Vec3& position, float mass) {
  BodySettings settings;
  settings.pose.position = position;
  settings.mass = mass;
  settings.useGravity = false;
  settings.angularDrag = 0.0f;
  BodyId body = scene.world.createBody(settings);
  scene.box(body);
  return body;
}

// The tolerance bounds each axis on its own, not the distance between the two points, and a
// failure is reported for the axis that is off.
void expectNear(const Vec3& actual, const Vec3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// ============================================================================ bodies

TEST(Bodies, IdsOfDestroyedBodiesAreRecognised) {
  Scene scene;
  BodyId first = scene.body({});
  scene.world.destroyBody(first);
  BodyId second = scene.body({});
  // The freed index is handed out again, so an index by itself cannot tell the old body from the
  // new one. Code that keeps a BodyId past destroyBody has to ask isAlive, not compare indices.
  EXPECT_EQ(first.index, second.index);
  EXPECT_FALSE(scene.world.isAlive(first));
  EXPECT_TRUE(scene.world.isAlive(second));
  // A default id means "no body"; staticBox passes it as the owner to make a collider that belongs
  // to no body.
  EXPECT_FALSE(BodyId{}.isValid());
  scene.world.setVelocity(first, {1, 0, 0});  // ignored, not the new body's
  EXPECT_EQ(scene.world.velocity(second), Vec3{});
}

TEST(Bodies, MassChangeKeepsVelocityAndRescalesInertia) {
  Scene scene;
  BodyId truck = floating(scene, {}, 3500.0f);
  scene.world.setVelocity(truck, {3, 0, 1});
  scene.world.setAngularVelocity(truck, {0, 0.5f, 0});
  scene.world.step(kStep);

  // The last mass has to be 4500, because the pushes after the loop are sized for it.
  for (float mass : {4500.0f, 3500.0f, 4500.0f}) {
    scene.world.setMass(truck, mass);
    expectNear(scene.world.velocity(truck), {3, 0, 1}, 1e-4f);
    expectNear(scene.world.angularVelocity(truck), {0, 0.5f, 0}, 1e-4f);
  }
  // The new mass and inertia take effect: a unit cube's inertia is m/6 about each axis.
  scene.world.addForce(truck, {4500, 0, 0}, ForceMode::Impulse);
  scene.world.addTorque(truck, {0, 750, 0}, ForceMode::Impulse);
  // Read without a step, so impulses must act at once. 4500 N·s / 4500 kg adds 1 m/s to 3, and 750
  // / (4500 / 6) adds 1 rad/s to 0.5. Had the old 3500 kg stayed in use, the results would be
  // about 4.29 m/s and 1.79 rad/s.
  expectNear(scene.world.velocity(truck), {4, 0, 1}, 1e-3f);
  expectNear(scene.world.angularVelocity(truck), {0, 1.5f, 0}, 1e-3f);
}

struct PushCase {
  ForceMode mode;
  bool angular;
  // Pushes along +x, or about +y when angular. The unit follows the mode: N or N·m for Force, m/s²
  // or rad/s² for Acceleration, N·s or N·m·s for Impulse, and the velocity itself for
  // VelocityChange.
  float amount;
  float expectedChange;  // m/s or rad/s after one step
};

class ForceModes : public ::testing::TestWithParam<PushCase> {};

TEST_P(ForceModes, GiveTheRightVelocityChange) {
  const PushCase& c = GetParam();
  Scene scene;
  BodyId body = floating(scene, {}, 2.0f);  // unit cube: inertia 2/6 about each axis
  if (c.angular) {
    scene.world.addTorque(body, {0, c.amount, 0}, c.mode);
  } else {
    scene.world.addForce(body, {c.amount, 0, 0}, c.mode);
  }
  scene.world.step(kStep);
  float change = c.angular ? scene.world.angularVelocity(body).y : scene.world.velocity(body).x;
  // The tolerance is 1e-3 up to a change of 1 and relative above it, so 10 m/s may be off by 0.01
  // while 0.06 rad/s may be off by 0.001.
  EXPECT_NEAR(change, c.expectedChange, 1e-3f * std::max(1.0f, c.expectedChange));
  // Continuous pushes last one step only.
  scene.world.step(kStep);
  // A push left in place would act again here: 10 N on 2 kg gives 0.1 m/s after the first step and
  // would reach 0.2 after the second.
  float after = c.angular ? scene.world.angularVelocity(body).y : scene.world.velocity(body).x;
  EXPECT_NEAR(after, change, 1e-4f);
}

// Force and Impulse are divided by mass or inertia; Force and Acceleration are multiplied by the
// step time. For 2 kg, 10 N gives 10 / 2 * 0.02 = 0.1 m/s and 10 N·s gives 5 m/s. With inertia
// 1/3, 1 N·m gives 0.06 rad/s and 1 N·m·s gives 3 rad/s.
INSTANTIATE_TEST_SUITE_P(
    LinearAndAngular, ForceModes,
    ::testing::Values(PushCase{ForceMode::Force, false, 10.0f, 10.0f / 2.0f * kStep},
                      PushCase{ForceMode::Acceleration, false, 10.0f, 10.0f * kStep},
                      PushCase{ForceMode::Impulse, false, 10.0f, 5.0f},
                      PushCase{ForceMode::VelocityChange, false, 10.0f, 10.0f},
                      PushCase{ForceMode::Force, true, 1.0f, 1.0f / (2.0f / 6.0f) * kStep},
                      PushCase{ForceMode::Acceleration, true, 1.0f, 1.0f * kStep},
                      PushCase{ForceMode::Impulse, true, 1.0f, 3.0f},
                      PushCase{ForceMode::VelocityChange, true, 1.0f, 1.0f}));

TEST(Bodies, ForceAtPointAndRelativeForce) {
  Scene scene;
  BodyId body = floating(scene, {}, 2.0f);
  scene.world.setPose(body, {{}, Quat::fromAxisAngle(Vec3::up(), 90.0f)});  // +z now points to +x
  scene.world.addRelativeForce(body, {0, 0, 1}, ForceMode::VelocityChange);
  expectNear(scene.world.velocity(body), {1, 0, 0}, 1e-5f);
  // An impulse off the centre also spins the body: 1 N·s at 0.5 m gives 0.5 N·m·s.
  scene.world.addForceAtPoint(body, {0, 0, 1}, {0.5f, 0, 0}, ForceMode::Impulse);
  // The arm (0.5, 0, 0) crossed with the impulse (0, 0, 1) is (0, -0.5, 0), hence the minus sign;
  // dividing by the inertia 2/6 is the factor 3. The body stands at the origin, so the world point
  // equals the arm.
  EXPECT_NEAR(scene.world.angularVelocity(body).y, -0.5f * 3.0f, 1e-3f);
}

TEST(Bodies, CenterOfMassOffsetKeepsTheOriginAndLowersTheBalance) {
  Scene scene;
  BodyId body = floating(scene, {0, 2, 0}, 1.0f);
  scene.world.setCenterOfMass(body, {0, -0.4f, 0});
  expectNear(scene.world.pose(body).position, {0, 2, 0}, 1e-5f);
  // Spinning about the centre of mass moves the origin on a circle around it.
  scene.world.setAngularVelocity(body, {0, 0, kPi / 2});
  // 50 steps of 0.02 s make 1 s at pi/2 rad/s. The centre of mass stays at (0, 1.6) while the arm
  // (0, 0.4) to the origin turns into (-0.4, 0), which puts the origin at (-0.4, 1.6).
  scene.run(50);  // a quarter turn
  Pose pose = scene.world.pose(body);
  expectNear(pose.position, {-0.4f, 1.6f, 0}, 0.01f);  // origin (0, 0.4) above it, turned about +z
}

TEST(Bodies, FrozenAxesDoNotMove) {
  Scene scene;
  scene.ground();
  BodySettings settings;
  settings.pose.position = {0, 3, 0};
  settings.freezePosition.y = true;
  settings.freezeRotation = {true, true, true};
  BodyId body = scene.world.createBody(settings);
  scene.box(body);
  // The y part of this push and gravity both work against the frozen axis. The x part must still
  // get through: 1 m/s for 25 steps of 0.02 s is 0.5 m, which shows that axes freeze one by one.
  scene.world.addForce(body, {1, 1, 0}, ForceMode::VelocityChange);
  scene.world.addTorque(body, {1, 1, 1}, ForceMode::VelocityChange);
  scene.run(25);
  Pose pose = scene.world.pose(body);
  EXPECT_NEAR(pose.position.y, 3.0f, 1e-5f);
  EXPECT_NEAR(pose.position.x, 0.5f, 0.01f);
  EXPECT_TRUE(approximately(pose.rotation, Quat::identity()));
}

TEST(Bodies, RestingBodyFallsAsleepAndLeavesTheMovedList) {
  Scene scene;
  scene.ground();
  // The box rests at y 0.5, so it starts 0.1 m up and is sure to move in the first step.
  BodyId body = scene.body({0, 0.6f, 0});
  scene.box(body);
  scene.world.step(kStep);
  // The one entry is the falling box; the static ground slab is not listed.
  ASSERT_EQ(scene.world.movedBodies().size(), 1u);
  scene.run(200);
  EXPECT_TRUE(scene.world.isSleeping(body));
  EXPECT_TRUE(scene.world.movedBodies().empty());
  EXPECT_EQ(scene.world.stats().activeBodyCount, 0);
  scene.world.wake(body);
  EXPECT_FALSE(scene.world.isSleeping(body));
}

TEST(Bodies, PutToSleepItStopsUntilWoken) {
  Scene scene;
  BodyId body = floating(scene, {}, 1.0f);
  scene.world.setVelocity(body, {1, 0, 0});
  scene.world.step(kStep);
  scene.world.sleep(body);
  scene.run(10);
  EXPECT_TRUE(scene.world.isSleeping(body));
  // Sleeping drops the velocity instead of storing it for later. The distance check at the end
  // depends on this: with the old 1 m/s back, the push would carry the body 0.6 m, not 0.4 m.
  EXPECT_EQ(scene.world.velocity(body), Vec3{});
  // Taken after the sleep, so the distance covered in the step before it does not count.
  float x = scene.world.position(body).x;
  scene.world.addForce(body, {2, 0, 0}, ForceMode::VelocityChange);  // a push wakes it
  scene.run(10);
  EXPECT_FALSE(scene.world.isSleeping(body));
  EXPECT_NEAR(scene.world.position(body).x - x, 2 * 10 * kStep, 1e-3f);
}

TEST(Bodies, KinematicSwitchesBackToDynamic) {
  Scene scene;
  BodyId body = scene.body({0, 5, 0});
  scene.box(body);
  scene.world.setKinematic(body, true);
  scene.run(20);
  EXPECT_NEAR(scene.world.position(body).y, 5.0f, 1e-5f);  // gravity leaves it alone
  scene.world.setKinematic(body, false);
  scene.run(20);
  // 20 steps are 0.4 s, in which a free fall covers about 0.78 m, so the body should be near 4.2.
  EXPECT_LT(scene.world.position(body).y, 4.5f);
  // The mass given at creation has to survive the time spent as kinematic.
  EXPECT_EQ(scene.world.mass(body), 1.0f);
}

TEST(Bodies, InterpolatedPoseLiesBetweenTheLastTwoSteps) {
  Scene scene;
  BodyId body = floating(scene, {}, 1.0f);
  scene.world.setVelocity(body, {10, 0, 0});
  scene.world.setAngularVelocity(body, {0, 1, 0});
  scene.run(3);
  // 0 stands for the placement before the last step and 1 for the one after it, so a drawn pose
  // lags behind pose() by up to one step.
  Pose before = scene.world.interpolatedPose(body, 0.0f);
  Pose after = scene.world.interpolatedPose(body, 1.0f);
  Pose middle = scene.world.interpolatedPose(body, 0.5f);
  EXPECT_NEAR(after.position.x - before.position.x, 10 * kStep, 1e-4f);
  EXPECT_NEAR(middle.position.x, (before.position.x + after.position.x) / 2, 1e-5f);
  // Equal angles on both sides mean the rotation is halfway too, not just the position.
  EXPECT_NEAR(angleBetween(before.rotation, middle.rotation), angleBetween(middle.rotation, after.rotation), 1e-2f);
  expectNear(after.position, scene.world.pose(body).position, 1e-6f);
}

TEST(Bodies, KinematicBodyReachesItsTargetAndCarriesABoxAlong) {
  Scene scene;
  BodySettings settings;
  settings.kinematic = true;
  BodyId platform = scene.world.createBody(settings);
  ColliderSettings slab;
  slab.body = platform;
  slab.halfExtents = {3, 0.1f, 3};
  slab.friction = 1.0f;
  scene.world.createCollider(slab);
  // Resting height is 0.1 + 0.5 = 0.6, so the box drops 0.05 m; the 20 steps let it land before
  // the platform moves off.
  BodyId box = scene.body({0, 0.65f, 0});
  scene.box(box);
  scene.run(20);
  for (int i = 1; i <= 50; ++i) {
    // The target is set anew before each step, 0.02 m further on, which makes 1 m/s. It is
    // computed from i rather than added up, so rounding does not build up over the 50 steps.
    scene.world.moveKinematic(platform, {{0.02f * static_cast<float>(i), 0, 0}, {}});
    scene.world.step(kStep);
  }
  EXPECT_NEAR(scene.world.pose(platform).position.x, 1.0f, 1e-5f);
  // The wide tolerance allows for slip: the platform starts at full speed and the box lags until
  // friction has brought it up to 1 m/s.
  EXPECT_NEAR(scene.world.pose(box).position.x, 1.0f, 0.1f);  // friction took it along
}

// A kinematic car driven into a crate resting on the ground shoves it ahead (it meets dynamic
// bodies, though not the static ground under it).
TEST(Bodies, KinematicBodyPushesARestingBoxAside) {
  Scene scene;
  scene.ground();
  BodySettings settings;
  settings.kinematic = true;
  // The car's underside hangs 0.1 m above the ground, and its front at x -2.5 is 2 m short of the
  // crate's near face at -0.5.
  settings.pose.position = {-3, 0.6f, 0};
  BodyId car = scene.world.createBody(settings);
  scene.box(car, {}, 0.5f);
  BodyId crate = scene.body({0, 0.5f, 0});
  scene.box(crate);
  scene.run(50);
  for (int i = 1; i <= 100; ++i) {
    // 0.05 m a step is 2.5 m/s. The front meets the crate about step 40, when the car is at x -1,
    // and pushes it for the remaining steps up to x 2.
    scene.world.moveKinematic(car, {{-3 + 0.05f * static_cast<float>(i), 0.6f, 0}, {}});
    scene.world.step(kStep);
  }
  EXPECT_NEAR(scene.world.pose(car).position.x, 2.0f, 1e-4f);
  EXPECT_GT(scene.world.pose(crate).position.x, 2.5f);  // ahead of the car's front at x 2.5
}

struct MaterialCase {
  float friction, bounce;
  float minSlide, maxSlide;  // m slid from 5 m/s
  bool rebounds;             // dropped from 2 m, rises again
};

class Materials : public ::testing::TestWithParam<MaterialCase> {};

// The box's own material meets the ground's (0.5 friction, no bounce): geometric mean friction,
// larger bounce.
TEST_P(Materials, FrictionAndBounceOfTheCollider) {
  const MaterialCase& c = GetParam();
  Scene scene;
  scene.ground();
  // The material is set after the collider exists, so these cases also show that a later
  // setColliderMaterial takes effect.
  auto boxWith = [&](const Vec3& at) {
    BodyId body = scene.body(at);
    ColliderId box = scene.box(body);
    scene.world.setColliderMaterial(box, c.friction, c.bounce);
    return body;
  };
  BodyId slider = boxWith({0, 0.5f, 0});
  BodyId dropped = boxWith({10, 2.5f, 0});
  scene.run(2);
  scene.world.setVelocity(slider, {5, 0, 0});
  // The starting value lies above any height in the test, so the first step replaces it. In the
  // loop, lowest is updated before the rise is measured; a falling box therefore gives a rise of
  // 0, and just a climb after the lowest point counts.
  float lowest = 10.0f, riseAfterLowest = 0.0f;
  for (int i = 0; i < 100; ++i) {
    scene.world.step(kStep);
    float y = scene.world.position(dropped).y;
    if (y < lowest) lowest = y;
    riseAfterLowest = std::max(riseAfterLowest, y - lowest);
  }
  float slid = scene.world.position(slider).x;
  EXPECT_GT(slid, c.minSlide);
  EXPECT_LT(slid, c.maxSlide);
  // A bounce of 0.8 returns 0.8² = 0.64 of the 2 m drop, about 1.28 m and well over the 0.3 m
  // line, which leaves room for small settling movements in the other cases.
  EXPECT_EQ(riseAfterLowest > 0.3f, c.rebounds);
}

// Sliding 5 m/s to rest takes v² / (2 μ g): 2.5 m at μ = 0.5, 1.8 m at 0.71, never at 0.
INSTANTIATE_TEST_SUITE_P(SlideAndDrop, Materials,
                         ::testing::Values(MaterialCase{0.0f, 0.0f, 9.0f, 11.0f, false},
                                           MaterialCase{0.5f, 0.0f, 2.2f, 2.8f, false},
                                           MaterialCase{1.0f, 0.0f, 1.5f, 2.1f, false},
                                           MaterialCase{0.5f, 0.8f, 2.2f, 2.8f, true}));

// ============================================================================ queries

struct QueryScene : Scene {
  BodyId nearBody, farBody;
  ColliderId nearBox, farBox, wall, trigger;

  // Four cubes stand in a row along +z, which the distances in the query tests rely on: trigger
  // 1.5 to 2.5 m, nearBox 4.5 to 5.5, farBox 9.5 to 10.5, wall 14.5 to 15.5, on layers 0, 1, 2 and
  // 3. The wall and the trigger have no body. The tests query without stepping, so colliders must
  // be found as soon as they are created.
  QueryScene() {
    world.setGravity({});
    nearBody = body({0, 0, 5});
    nearBox = box(nearBody, {}, 0.5f, false, 1);
    farBody = body({0, 0, 10});
    farBox = box(farBody, {}, 0.5f, false, 2);
    wall = staticBox({0, 0, 15}, 0.5f, false, 3);
    trigger = staticBox({0, 0, 2}, 0.5f, true, 0);
  }
};

TEST(Queries, RaycastFindsTheNearestAndHonoursFilters) {
  QueryScene scene;
  // The trigger is closer, at 1.5 m, but triggers are passed over unless the filter asks for them.
  auto hit = scene.world.raycast({}, {0, 0, 1}, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, scene.nearBox);
  EXPECT_EQ(hit->body, scene.nearBody);
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
  expectNear(hit->normal, {0, 0, -1}, 1e-3f);

  BodyId ignored[] = {scene.nearBody};
  hit = scene.world.raycast({}, {0, 0, 1}, 100, {.ignoreBodies = ignored});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, scene.farBox);

  ColliderId ignoredColliders[] = {scene.nearBox, scene.farBox};
  hit = scene.world.raycast({}, {0, 0, 1}, 100, {.ignoreColliders = ignoredColliders});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, scene.wall);
  // A hit on a collider without a body still counts; callers must check the body id before using
  // it.
  EXPECT_FALSE(hit->body.isValid());

  // The mask has one bit per layer, so 1u << 3 leaves just the wall's layer.
  hit = scene.world.raycast({}, {0, 0, 1}, 100, {.layerMask = 1u << 3});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, scene.wall);

  hit = scene.world.raycast({}, {0, 0, 1}, 100, {.includeTriggers = true});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, scene.trigger);

  // 4 m ends half a metre short of nearBox, and the trigger on the way is skipped.
  EXPECT_FALSE(scene.world.raycast({}, {0, 0, 1}, 4.0f));
  EXPECT_FALSE(scene.world.raycast({}, {0, 0, -1}, 100));
}

TEST(Queries, RaycastAllIsSortedByDistance) {
  QueryScene scene;
  auto hits = scene.world.raycastAll({}, {0, 0, 1}, 100, {.includeTriggers = true});
  ASSERT_EQ(hits.size(), 4u);
  EXPECT_EQ(hits[0].collider, scene.trigger);
  EXPECT_EQ(hits[1].collider, scene.nearBox);
  EXPECT_EQ(hits[2].collider, scene.farBox);
  EXPECT_EQ(hits[3].collider, scene.wall);
  hits = scene.world.raycastAll({}, {0, 0, 1}, 100, {.layerMask = (1u << 1) | (1u << 3)});
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].collider, scene.nearBox);
  EXPECT_EQ(hits[1].collider, scene.wall);
}

TEST(Queries, SphereCastAndOverlapSphere) {
  QueryScene scene;
  // Passing 0.8 m beside the boxes: a ray misses them, a 0.5 m sphere does not.
  EXPECT_FALSE(scene.world.raycast({0.8f, 0, 0}, {0, 0, 1}, 100));
  BodyId ignored[] = {scene.nearBody};
  auto hit = scene.world.sphereCast({0.8f, 0, 0}, 0.5f, {0, 0, 1}, 100, {.ignoreBodies = ignored});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, scene.farBox);
  // The distance is how far the sphere's centre travels, not where it touches. Its centre passes
  // 0.3 m beside the box's side, so it meets the front edge at z 9.5 when the centre is sqrt(0.5²
  // - 0.3²) = 0.4 m short of it, at about 9.1.
  EXPECT_GT(hit->distance, 8.5f);
  EXPECT_LT(hit->distance, 9.5f);

  // The facing sides of both boxes, at 5.5 and 9.5, are 2 m from the centre, within the 2.2 m
  // radius; trigger and wall are out of reach. Though equally far, nearBox is expected first.
  auto around = scene.world.overlapSphere({0, 0, 7.5f}, 2.2f);
  ASSERT_EQ(around.size(), 2u);
  EXPECT_EQ(around[0].collider, scene.nearBox);
  EXPECT_EQ(around[1].collider, scene.farBox);
  ColliderId skip[] = {scene.nearBox};
  around = scene.world.overlapSphere({0, 0, 7.5f}, 2.2f, {.ignoreColliders = skip});
  ASSERT_EQ(around.size(), 1u);
  EXPECT_EQ(around[0].collider, scene.farBox);
  EXPECT_TRUE(scene.world.overlapSphere({0, 0, 2}, 0.3f).empty());
  EXPECT_EQ(scene.world.overlapSphere({0, 0, 2}, 0.3f, {.includeTriggers = true}).size(), 1u);
}

// A static triangle mesh: a 20 m square of ground at y = 0, facing up.
ColliderSettings groundSquare() {
  ColliderSettings mesh;
  mesh.shape = ColliderShape::TriangleMesh;
  mesh.points = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
  // The winding decides which way a triangle faces: for 0, 2, 1 the edges (20, 0, 20) and (20, 0,
  // 0) have a cross product along +y. Swapping two indices would turn the face down.
  mesh.indices = {0, 2, 1, 0, 3, 2};
  return mesh;
}

TEST(Queries, MeshAndHullColliders) {
  Scene scene;
  ColliderSettings mesh = groundSquare();
  ColliderId ground = scene.world.createCollider(mesh);
  ASSERT_TRUE(ground.isValid());
  // At x = z the ray comes down exactly on the diagonal shared by the two triangles, so their
  // common edge must not leave a gap.
  auto hit = scene.world.raycast({1, 5, 1}, {0, -1, 0}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, ground);
  EXPECT_NEAR(hit->distance, 5.0f, 1e-3f);

  BodyId body = scene.body({0, 2, 0});
  mesh.body = body;
  // A refused collider shows up as an invalid id, and the body stays usable: the hull below is
  // attached to it.
  EXPECT_FALSE(scene.world.createCollider(mesh).isValid());  // meshes are static only
  ColliderSettings hull;
  hull.body = body;
  hull.shape = ColliderShape::ConvexHull;
  for (float x : {-0.5f, 0.5f}) {
    for (float y : {-0.5f, 0.5f}) {
      for (float z : {-0.5f, 0.5f}) hull.points.push_back({x, y, z});
    }
  }
  ASSERT_TRUE(scene.world.createCollider(hull).isValid());
  scene.run(100);
  EXPECT_NEAR(scene.world.pose(body).position.y, 0.5f, 0.06f);  // resting on the mesh (plus margin)
}

// A mesh made again after its collider went (ground streamed back in) collides as before, and
// a mesh of other triangles gets its own shape, not the one kept from before.
TEST(Queries, AMeshMadeAgainCollidesAsTheNewOneSays) {
  Scene scene;
  ColliderSettings mesh = groundSquare();
  ColliderSettings raised = mesh;
  for (Vec3& p : raised.points) p.y = 2;
  for (int round = 0; round < 3; ++round) {
    // Flat, raised, flat again. The two meshes share indices and point count and differ in height
    // alone, so a shape reused on those counts would give 5 m in round 1 instead of 3.
    const ColliderSettings& which = round == 1 ? raised : mesh;
    const ColliderId ground = scene.world.createCollider(which);
    ASSERT_TRUE(ground.isValid());
    const auto hit = scene.world.raycast({1, 5, 1}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit) << "round " << round;
    EXPECT_EQ(hit->collider, ground);
    EXPECT_NEAR(hit->distance, 5.0f - which.points[0].y, 1e-3f) << "round " << round;
    scene.world.destroyCollider(ground);
    // A destroyed collider must vanish from queries at once, with no step in between.
    EXPECT_FALSE(scene.world.raycast({1, 5, 1}, {0, -1, 0}, 10)) << "round " << round;
  }
}

// ============================================================================ joints

// A 1 m bar of 10 kg hinged to the world at its left end about z, held out horizontally.
struct HingedBar : Scene {
  BodyId bar;
  JointId hinge;

  // Takes the settings by value and overwrites bodyA, anchor and axis; callers choose limits,
  // motor, spring and break thresholds. The anchor is a world position: the bar's centre at x 0.5
  // less its half length of 0.5 puts the left end on it.
  explicit HingedBar(HingeSettings settings) {
    bar = body({0.5f, 2, 0}, 10.0f);
    ColliderSettings shape;
    shape.body = bar;
    shape.halfExtents = {0.5f, 0.05f, 0.05f};
    world.createCollider(shape);
    settings.bodyA = bar;
    settings.anchor = {0, 2, 0};
    settings.axis = {0, 0, 1};
    hinge = world.createHinge(settings);
  }
};

TEST(Joints, HingeLimitHolds) {
  HingeSettings settings;
  settings.useLimits = true;
  settings.lowerLimitDegrees = -20;
  settings.upperLimitDegrees = 20;
  HingedBar scene(settings);
  ASSERT_TRUE(scene.hinge.isValid());
  scene.run(150);
  float angle = scene.world.hingeAngle(scene.hinge);
  // The bar's weight drives it into one limit; fabs accepts either sign here.
  EXPECT_NEAR(std::fabs(angle), 20.0f, 1.5f);
  // Ties the reported angle to the real placement, sign included: the centre must lie 0.5 m from
  // the anchor, turned by that angle about +z.
  expectNear(scene.world.pose(scene.bar).position - Vec3{0, 2, 0},
             Quat::fromAxisAngle({0, 0, 1}, angle).rotate({0.5f, 0, 0}), 0.01f);
}

TEST(Joints, HingeMotorAndSpring) {
  HingeSettings motor;
  motor.useMotor = true;
  motor.motorTargetSpeed = 90;
  motor.motorMaxTorque = 500;
  HingedBar turning(motor);
  // With gravity on, the bar's weight would add its own torque, slowing or speeding the motor here
  // and holding the spring below off its target.
  turning.world.setGravity({});
  turning.run(25);  // half a second at 90 degrees per second
  EXPECT_NEAR(turning.world.hingeAngle(turning.hinge), 45.0f, 3.0f);

  HingeSettings spring;
  spring.useSpring = true;
  spring.springStiffness = 400;
  spring.springDamping = 40;
  spring.springTargetDegrees = 30;
  HingedBar sprung(spring);
  sprung.world.setGravity({});
  sprung.run(200);
  EXPECT_NEAR(sprung.world.hingeAngle(sprung.hinge), 30.0f, 1.0f);
}

struct BreakCase {
  float breakForce, breakTorque;
  bool breaks;
};

class HingeBreaking : public ::testing::TestWithParam<BreakCase> {};

// The bar's weight (98 N) hangs on the hinge, with 49 N·m about it while held at the limit.
TEST_P(HingeBreaking, BreaksAboveItsThresholdOnly) {
  HingeSettings settings;
  settings.useLimits = true;
  settings.lowerLimitDegrees = 0;
  settings.upperLimitDegrees = 0;
  settings.breakForce = GetParam().breakForce;
  settings.breakTorque = GetParam().breakTorque;
  HingedBar scene(settings);
  bool reported = false;
  for (int i = 0; i < 50; ++i) {
    scene.world.step(kStep);
    // Collected over the whole run, so a report after any one step counts.
    for (JointId joint : scene.world.brokenJoints()) reported |= joint == scene.hinge;
  }
  EXPECT_EQ(scene.world.isBroken(scene.hinge), GetParam().breaks);
  EXPECT_EQ(reported, GetParam().breaks);
  // A held bar stays at y 2; one that breaks loose early falls nearly 4.9 m within the 50 steps,
  // far below 0.
  EXPECT_EQ(scene.world.pose(scene.bar).position.y < 0.0f, GetParam().breaks);  // fell away
}

// Each case tests one threshold and disables the other with INFINITY. Against the 98 N load, 150
// holds and 60 breaks; against 49 N·m, 70 holds and 30 breaks.
INSTANTIATE_TEST_SUITE_P(ForceAndTorque, HingeBreaking,
                         ::testing::Values(BreakCase{150, INFINITY, false}, BreakCase{60, INFINITY, true},
                                           BreakCase{INFINITY, 70, false}, BreakCase{INFINITY, 30, true}));

TEST(Joints, HingeBetweenTwoBodiesTurnsThemRelativeToEachOther) {
  Scene scene;
  scene.world.setGravity({});
  // Ten times the door's mass, so the motor's reaction turns the frame far less than the door. The
  // expected 45 degrees is the angle between the two, not the door's own turn.
  BodyId frame = scene.body({0, 2, 0}, 50.0f);
  scene.box(frame);
  BodyId door = scene.body({1.1f, 2, 0}, 5.0f);
  scene.box(door, {}, 0.5f);
  JointId hinge = scene.world.createHinge({.bodyA = door, .bodyB = frame, .anchor = {0.55f, 2, 0}, .axis = {0, 1, 0},
                                           .useMotor = true, .motorTargetSpeed = 90, .motorMaxTorque = 200});
  ASSERT_TRUE(hinge.isValid());
  scene.run(25);
  EXPECT_NEAR(scene.world.hingeAngle(hinge), 45.0f, 4.0f);
  // The anchor stays put on both bodies: the door still turns about the frame's edge.
  Pose framePose = scene.world.pose(frame);
  // The frame may have moved and turned, so the anchor is rebuilt from its pose: it began
  // unrotated at x 0, which makes (0.55, 0, 0) the anchor in its own space. The door's centre
  // started 1.1 - 0.55 = 0.55 m from it.
  Vec3 anchor = framePose.position + framePose.rotation.rotate({0.55f, 0, 0});
  EXPECT_NEAR(distance(scene.world.position(door), anchor), 0.55f, 0.01f);
  scene.world.setHingeMotor(hinge, false, 0, 0);
  EXPECT_FALSE(scene.world.isBroken(hinge));
}

TEST(Joints, FixedJointHoldsAndDiesWithItsBody) {
  Scene scene;
  BodyId a = scene.body({0, 5, 0});
  scene.box(a);
  BodyId b = scene.body({1.5f, 5, 0});
  scene.box(b);
  // With no bodyB the joint holds the body to the world. The second joint hangs b on a, so b stays
  // up through a alone.
  JointId toWorld = scene.world.createFixedJoint({.bodyA = a});
  JointId between = scene.world.createFixedJoint({.bodyA = b, .bodyB = a});
  scene.run(50);
  expectNear(scene.world.pose(a).position, {0, 5, 0}, 0.02f);
  expectNear(scene.world.pose(b).position, {1.5f, 5, 0}, 0.05f);
  scene.world.destroyBody(a);
  // Both joints go, whether the destroyed body was their bodyA or their bodyB.
  EXPECT_FALSE(scene.world.isAlive(toWorld));
  EXPECT_FALSE(scene.world.isAlive(between));
  scene.run(50);
  EXPECT_LT(scene.world.pose(b).position.y, 3.0f);
}

// ============================================================================ determinism

std::vector<Pose> simulatePile() {
  // A new scene for each call, so no state of an earlier run can reach the next one.
  Scene scene;
  scene.ground();
  std::vector<BodyId> bodies;
  for (int i = 0; i < 12; ++i) {
    float f = static_cast<float>(i);
    // The sine and cosine offsets and the masses from 1.0 to 2.1 kg make the stack uneven, and the
    // 1.05 m spacing leaves 0.05 m between boxes, so many contacts form and change as it comes
    // down.
    BodyId body = scene.body({0.3f * std::sin(f), 0.6f + 1.05f * f, 0.3f * std::cos(f)}, 1.0f + 0.1f * f);
    scene.box(body);
    // Bodies 0, 3, 6 and 9 also get an off-centre ball, which brings spheres and compound bodies
    // into the comparison.
    if (i % 3 == 0) {
      ColliderSettings ball;
      ball.body = body;
      ball.shape = ColliderShape::Sphere;
      ball.radius = 0.3f;
      ball.pose.position = {0.5f, 0, 0};
      scene.world.createCollider(ball);
    }
    bodies.push_back(body);
  }
  // Body 5 starts at y 5.85, close to this anchor; pinning it to the world puts a joint into the
  // simulation as well.
  scene.world.createHinge({.bodyA = bodies[5], .anchor = {0, 6, 0}, .axis = {1, 0, 0}});
  scene.run(200);
  std::vector<Pose> poses;
  for (BodyId body : bodies) poses.push_back(scene.world.pose(body));
  return poses;
}

TEST(Determinism, TwoRunsGiveBitIdenticalPoses) {
  std::vector<Pose> first = simulatePile();
  std::vector<Pose> second = simulatePile();
  ASSERT_EQ(first.size(), second.size());
  // Compares bits, not values within a tolerance, so a difference in the last digit or between 0
  // and -0 fails. The size check before it must stop the test, since the byte count comes from the
  // first vector alone.
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(Pose)), 0);
}

}  // namespace
}  // namespace ravo::test
