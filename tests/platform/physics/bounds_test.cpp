// Bounds of colliders in the broadphase: resting static colliders are not refreshed each step,
// so whatever changes them (code moving a body or a static collider, a collider switched on, a
// piece of streamed ground made again) must give them their bounds at once.
#include <algorithm>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "physics_test_scene.h"

namespace ravo::test {
namespace {

// A box resting (asleep) on the ground at the origin, its top at y = 1, and a long settled world:
// every static collider has been through many steps without a refresh.
struct Settled : Scene {
  BodyId crate;
  ColliderId crateBox;

  Settled() {
    ground();
    crate = body({0, 0.5f, 0});
    crateBox = box(crate);
    run(200);
  }

  // Whether the last step reported the crate touching `other`.
  bool crateTouches(ColliderId other) const {
    const auto events = world.contactEvents();
    return std::any_of(events.begin(), events.end(), [&](const ContactEvent& e) {
      const bool pair = (e.a == crateBox && e.b == other) || (e.a == other && e.b == crateBox);
      return pair && e.phase != ContactPhase::Left && !e.points.empty();
    });
  }
};

// A static box of half size 0.5 at a world position, switched on or not.
ColliderSettings staticBoxAt(const Vec3& position, bool enabled = true) {
  ColliderSettings settings;
  settings.pose.position = position;
  settings.enabled = enabled;
  return settings;
}

// A square of ground mesh 4 m wide at height y, as a streamed tile's terrain piece.
ColliderSettings tileAt(float y) {
  ColliderSettings mesh;
  mesh.shape = ColliderShape::TriangleMesh;
  mesh.points = {{-2, y, -2}, {2, y, -2}, {2, y, 2}, {-2, y, 2}};
  mesh.indices = {0, 2, 1, 0, 3, 2};
  return mesh;
}

struct ChangeCase {
  std::string what;
  // Makes a collider overlap the crate by 0.1 m (or the crate overlap one) and returns it; sets
  // a point from which a ray straight down must meet the moved thing first, and at what height.
  std::function<ColliderId(Settled&, Vec3& rayFrom, float& top)> change;
  bool rayMeetsCrate = false;  // the moved thing is the crate
};

class ChangedBounds : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ChangedBounds, CollideAtTheNextStepAndAnswerRaysAtOnce) {
  Settled scene;
  ASSERT_TRUE(scene.world.isSleeping(scene.crate));
  Vec3 rayFrom;
  float top = 0;
  const ColliderId other = GetParam().change(scene, rayFrom, top);
  ASSERT_TRUE(scene.world.isAlive(other));
  const auto hit = scene.world.raycast(rayFrom, {0, -1, 0}, 10);
  ASSERT_TRUE(hit) << GetParam().what;
  EXPECT_EQ(hit->collider, GetParam().rayMeetsCrate ? scene.crateBox : other) << GetParam().what;
  EXPECT_NEAR(hit->point.y, top, 1e-3f) << GetParam().what;
  scene.world.step(kStep);
  EXPECT_TRUE(scene.crateTouches(other)) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, ChangedBounds,
    ::testing::Values(
        ChangeCase{"a body moved by code",
                   [](Settled& s, Vec3& rayFrom, float& top) {
                     const ColliderId block = s.world.createCollider(staticBoxAt({20, 0.5f, 0}));
                     s.run(10);  // the block settled too
                     s.world.setPose(s.crate, {{20, 1.4f, 0}, {}});  // 0.1 m into the block's top
                     rayFrom = {20, 5, 0};
                     top = 1.9f;
                     return block;
                   },
                   true},
        ChangeCase{"a static collider moved by code",
                   [](Settled& s, Vec3& rayFrom, float& top) {
                     const ColliderId lid = s.world.createCollider(staticBoxAt({30, 0.5f, 30}));
                     s.run(10);
                     s.world.setColliderPose(lid, {{0, 1.4f, 0}, {}});  // 0.1 m into the crate's top
                     rayFrom = {0, 5, 0};
                     top = 1.9f;
                     return lid;
                   }},
        ChangeCase{"a collider switched on",
                   [](Settled& s, Vec3& rayFrom, float& top) {
                     const ColliderId lid = s.world.createCollider(staticBoxAt({0, 1.4f, 0}, false));
                     s.run(10);
                     s.world.setColliderEnabled(lid, true);
                     rayFrom = {0, 5, 0};
                     top = 1.9f;
                     return lid;
                   }},
        ChangeCase{"a streamed tile coming back",
                   [](Settled& s, Vec3& rayFrom, float& top) {
                     ColliderId tile = s.world.createCollider(tileAt(0.9f));  // 0.1 m below the crate's top
                     s.run(10);
                     s.world.destroyCollider(tile);  // streamed out: its built mesh is kept
                     s.run(10);
                     tile = s.world.createCollider(tileAt(0.9f));
                     rayFrom = {1.5f, 5, 1.5f};  // beside the crate
                     top = 0.9f;
                     return tile;
                   }}),
    [](const ::testing::TestParamInfo<ChangeCase>& param) {
      std::string name = param.param.what;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

// A crate gliding at a car's town speed (11 m/s along x, floating) meets what appears just ahead
// of it at the next step: its box in the broadphase must reach its front wherever it stands
// between two refreshes, so each case is tried at several places along its way.
struct Glide {
  Scene scene;
  BodyId crate;
  ColliderId crateBox;

  Glide() {
    BodySettings settings;
    settings.pose.position = {0, 5, 0};
    settings.useGravity = false;
    settings.velocity = {11, 0, 0};
    crate = scene.world.createBody(settings);
    crateBox = scene.box(crate);
    scene.run(20);
  }
  float front() const { return scene.world.position(crate).x + 0.5f; }
  void glidePast(float x) {
    while (front() < x) scene.world.step(kStep);
  }
  bool touches(ColliderId other) const {
    const auto events = scene.world.contactEvents();
    return std::any_of(events.begin(), events.end(), [&](const ContactEvent& e) {
      const bool pair = (e.a == crateBox && e.b == other) || (e.a == other && e.b == crateBox);
      return pair && e.phase == ContactPhase::Entered && !e.points.empty();
    });
  }
};

// A wall of ground mesh 4 m square standing across the crate's way at x, as a streamed piece.
ColliderSettings wallAt(float x) {
  ColliderSettings mesh;
  mesh.shape = ColliderShape::TriangleMesh;
  mesh.points = {{x, 3, -2}, {x, 7, -2}, {x, 7, 2}, {x, 3, 2}};
  mesh.indices = {0, 1, 2, 0, 2, 3};
  return mesh;
}

struct AheadCase {
  std::string what;
  // Puts a collider whose near face is at x, the crate's front 0.1 m or more past it; returns it.
  std::function<ColliderId(Glide&, float x)> change;
};

class AheadOfAFastBody : public ::testing::TestWithParam<AheadCase> {};

TEST_P(AheadOfAFastBody, TouchesAtTheNextStep) {
  for (int place = 0; place < 8; ++place) {
    Glide glide;
    const float x = glide.front() + 6.0f + 0.06f * static_cast<float>(place);
    const ColliderId other = GetParam().change(glide, x);
    ASSERT_TRUE(glide.scene.world.isAlive(other));
    ASSERT_GE(glide.front(), x + 0.1f);
    ASSERT_LE(glide.front(), x + 0.35f);
    glide.scene.world.step(kStep);
    EXPECT_TRUE(glide.touches(other)) << GetParam().what << ", near face at x = " << x;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, AheadOfAFastBody,
    ::testing::Values(
        AheadCase{"a body moved by code",
                  [](Glide& g, float x) {
                    const ColliderId block = g.scene.world.createCollider(staticBoxAt({x + 0.5f, 5, 0}));
                    g.scene.run(3);
                    g.scene.world.setPose(g.crate, {{x - 0.4f, 5, 0}, {}});
                    return block;
                  }},
        AheadCase{"a collider switched on",
                  [](Glide& g, float x) {
                    const ColliderId lid = g.scene.world.createCollider(staticBoxAt({x + 0.5f, 5, 0}, false));
                    g.glidePast(x + 0.1f);
                    g.scene.world.setColliderEnabled(lid, true);
                    return lid;
                  }},
        AheadCase{"a streamed tile coming back",
                  [](Glide& g, float x) {
                    ColliderId wall = g.scene.world.createCollider(wallAt(x));
                    g.scene.run(3);
                    g.scene.world.destroyCollider(wall);  // streamed out: its built mesh is kept
                    g.glidePast(x + 0.1f);
                    wall = g.scene.world.createCollider(wallAt(x));
                    return wall;
                  }}),
    [](const ::testing::TestParamInfo<AheadCase>& param) {
      std::string name = param.param.what;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

// Kinematic bodies and the triggers on bodies keep their bounds while they stand where they were
// last refreshed: one that stood still for many steps and is then moved (a parked vehicle driven
// off, a gate swung) meets what it is moved into at the next step, its solid collider as a
// contact and its trigger as an overlap.
TEST(Bounds, AKinematicBodyThatStoodStillMeetsWhatItIsMovedIntoAtTheNextStep) {
  Settled scene;
  const BodyId gate = scene.body({20, 0.5f, 0});
  scene.world.setKinematic(gate, true);
  const ColliderId plank = scene.box(gate);
  const ColliderId volume = scene.box(gate, {0, 0, 5}, 0.5f, true);
  scene.run(200);
  ASSERT_FALSE(scene.crateTouches(plank));
  scene.world.moveKinematic(gate, {{0, 1.4f, 0}, {}});  // 0.1 m into the crate's top
  scene.world.step(kStep);
  EXPECT_TRUE(scene.crateTouches(plank));
  scene.run(200);  // standing again, on the crate
  EXPECT_TRUE(scene.crateTouches(plank));
  scene.world.moveKinematic(gate, {{0, 1.4f, -5}, {}});  // now its volume is round the crate
  scene.world.step(kStep);
  const auto events = scene.world.contactEvents();
  EXPECT_TRUE(std::any_of(events.begin(), events.end(), [&](const ContactEvent& e) {
    return e.isTrigger && e.phase == ContactPhase::Entered && (e.a == volume || e.b == volume) &&
           (e.a == scene.crateBox || e.b == scene.crateBox);
  }));
  EXPECT_FALSE(scene.crateTouches(plank));
}

// A trigger on a dynamic body that fell asleep stays where its body came to rest, and goes with
// the body again when a push wakes it or code moves it.
TEST(Bounds, ATriggerOnARestingBodyGoesWithItWhenItMovesAgain) {
  Settled scene;
  const BodyId cart = scene.body({20, 0.5f, 0});
  scene.box(cart);
  const ColliderId volume = scene.box(cart, {0, 0, 3}, 0.5f, true);
  const ColliderId marker = scene.staticBox({20, 0.5f, 13}, 0.5f, false);
  scene.run(300);  // asleep
  const auto entered = [&] {
    const auto events = scene.world.contactEvents();
    return std::any_of(events.begin(), events.end(), [&](const ContactEvent& e) {
      return e.isTrigger && e.phase == ContactPhase::Entered && (e.a == volume || e.b == volume) &&
             (e.a == marker || e.b == marker);
    });
  };
  scene.world.setVelocity(cart, {0, 0, 10});  // woken: slides 10 m on, its volume into the marker
  bool met = false;
  for (int i = 0; i < 100 && !met; ++i) {
    scene.world.step(kStep);
    met = entered();
  }
  EXPECT_TRUE(met);
  scene.run(300);
  scene.world.setPose(cart, {{40, 0.5f, 10}, {}});  // moved by code: the volume leaves the marker
  scene.world.step(kStep);
  const auto events = scene.world.contactEvents();
  EXPECT_TRUE(std::any_of(events.begin(), events.end(), [&](const ContactEvent& e) {
    return e.isTrigger && e.phase == ContactPhase::Left && (e.a == volume || e.b == volume);
  }));
}

// A wheel ray that stops short of the ground must not touch it, however wide the ground box.
// Bullet's ray cast against a box kilometres wide reports hits well above its top once its
// bounds let the ray through (they did while every static was refreshed each step: refreshed
// bounds are widened for motion), so a car's wheels found ground that was not there.
TEST(Bounds, RaysStoppingAboveAWideGroundBoxMissIt) {
  for (float half : {50.0f, 1000.0f}) {
    Scene scene;
    ColliderSettings slab;
    slab.halfExtents = {half, 0.5f, half};
    slab.pose.position = {0, -0.5f, 0};
    scene.world.createCollider(slab);
    scene.run(10);
    for (float stop : {0.06f, 0.1f, 0.3f}) {
      EXPECT_FALSE(scene.world.raycast({0.78f, 0.7f, 1.3f}, {0, -1, 0}, 0.7f - stop))
          << "ground " << 2 * half << " m wide, ray stopping " << stop << " m above it";
    }
    EXPECT_TRUE(scene.world.raycast({0.78f, 0.7f, 1.3f}, {0, -1, 0}, 1.0f)) << "ground " << 2 * half << " m wide";
  }
}

}  // namespace
}  // namespace ravo::test
