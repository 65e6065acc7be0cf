// Contact and trigger reports: which pairs report, in which order, and what removal does.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "physics_test_scene.h"

namespace ravo::test {
namespace {

// Steps small scenes and checks which events the world lists for chosen collider pairs. The events
// of one pair are turned into a string with a letter per event, so a whole history can be compared
// with text such as "ESS". The list holds the last step's events only, so a log must be read after
// each step or it misses phases. The parameterised tests take functions that build or change a
// scene, and one shared body does the stepping and comparing.
bool samePair(const ContactEvent& e, ColliderId x, ColliderId y) {
  return (e.a == x && e.b == y) || (e.a == y && e.b == x);
}

// Phases reported for one pair, step by step (one letter per event: E, S, L).
struct PairLog {
  ColliderId x, y;
  std::string phases;

  void read(const PhysicsWorld& world) {
    for (const ContactEvent& e : world.contactEvents()) {
      // The phase's number picks the letter, so Entered, Stayed and Left must keep the values 0, 1
      // and 2. A step without an event for the pair adds nothing, so the string can be shorter
      // than the number of steps.
      if (samePair(e, x, y)) phases += "ESL"[static_cast<int>(e.phase)];
    }
  }
};

// Each call starts an empty log, so it returns the phases of its own steps only: a pair already
// touching begins with S, not E.
PairLog runLogging(Scene& scene, ColliderId x, ColliderId y, int steps) {
  PairLog log{x, y, {}};
  for (int i = 0; i < steps; ++i) {
    scene.world.step(kStep);
    log.read(scene.world);
  }
  return log;
}

TEST(ContactReports, BoxFallingThroughTriggerEntersStaysAndLeavesOnce) {
  Scene scene;
  scene.ground();
  ColliderId trigger = scene.staticBox({0, 3, 0}, 1.0f, true);  // spans y 2..4
  BodyId falling = scene.body({0, 6, 0});
  ColliderId box = scene.box(falling);

  PairLog log = runLogging(scene, trigger, box, 150);

  // Guards front() and back() below, which must not be called on an empty string.
  ASSERT_GE(log.phases.size(), 3u);
  EXPECT_EQ(log.phases.front(), 'E');
  EXPECT_EQ(log.phases.back(), 'L');
  // The search starts after the E and stops at the first letter that is not S, which must be the
  // last one. "ESSL" gives 3, its last index; "ESLEL" would give 2 instead of 4 and fail.
  EXPECT_EQ(log.phases.find_first_not_of('S', 1), log.phases.size() - 1) << log.phases;
  // The trigger did not hold the box up: it came to rest on the ground.
  EXPECT_NEAR(scene.world.pose(falling).position.y, 0.5f, 0.05f);
  for (const ContactEvent& e : scene.world.contactEvents()) {
    if (e.isTrigger) ADD_FAILURE() << "trigger still reported after the box left";
  }
}

struct ReportCase {
  // Becomes the test's name unchanged, so it may hold only letters, digits and underscores and
  // must differ from the others.
  const char* name;
  // Builds two overlapping colliders in the scene and returns them.
  std::function<std::pair<ColliderId, ColliderId>(Scene&)> build;
  bool reports;
};

class WhichPairsReport : public ::testing::TestWithParam<ReportCase> {};

TEST_P(WhichPairsReport, MatchesTheRule) {
  Scene scene;
  auto [x, y] = GetParam().build(scene);
  // An id that is not valid would match no event, and the cases that expect silence would pass
  // without testing anything.
  ASSERT_TRUE(x.isValid() && y.isValid());
  PairLog log = runLogging(scene, x, y, 10);
  if (GetParam().reports) {
    ASSERT_FALSE(log.phases.empty());
    // Only the start is compared, because an overlapping solid pair is pushed apart and may leave
    // within the ten steps.
    EXPECT_EQ(log.phases.substr(0, 2), "ES");
  } else {
    EXPECT_EQ(log.phases, "");
  }
}

BodyId kinematicBody(Scene& scene, const Vec3& position) {
  BodySettings settings;
  settings.pose.position = position;
  settings.kinematic = true;
  return scene.world.createBody(settings);
}

// Dynamic but weightless, so a pair set up overlapping is not parted by the body falling away.
BodyId floatingBody(Scene& scene, const Vec3& position) {
  BodySettings settings;
  settings.pose.position = position;
  settings.useGravity = false;
  return scene.world.createBody(settings);
}

// Sizes are half sizes: the static at the origin spans -1 to 1 on x, and a box of half size 0.5 at
// x = 0.5 spans 0 to 1, well inside it. Silence in a case therefore comes from the pairing rule,
// not from a gap.
INSTANTIATE_TEST_SUITE_P(
    Triggers, WhichPairsReport,
    ::testing::Values(
        ReportCase{"StaticTriggerAndStaticBox",
                   [](Scene& s) { return std::pair{s.staticBox({}, 1, true), s.staticBox({0.5f, 0, 0}, 1, false)}; },
                   false},
        ReportCase{"TwoStaticTriggers",
                   [](Scene& s) { return std::pair{s.staticBox({}, 1, true), s.staticBox({0.5f, 0, 0}, 1, true)}; },
                   false},
        ReportCase{"StaticTriggerAndTriggerOnKinematicBody",
                   [](Scene& s) {
                     return std::pair{s.staticBox({}, 1, true), s.box(kinematicBody(s, {0.5f, 0, 0}), {}, 1, true)};
                   },
                   true},
        ReportCase{"StaticTriggerAndSolidKinematicBody",
                   [](Scene& s) { return std::pair{s.staticBox({}, 1, true), s.box(kinematicBody(s, {0.5f, 0, 0}))}; },
                   true},
        // Neither can push the other: no pair at all, as with Bullet's default filters.
        ReportCase{"StaticBoxAndSolidKinematicBody",
                   [](Scene& s) { return std::pair{s.staticBox({}, 1, false), s.box(kinematicBody(s, {0.5f, 0, 0}))}; },
                   false},
        ReportCase{"StaticBoxAndTriggerOnKinematicBody",
                   [](Scene& s) {
                     // The same two bodies as in the case above, but the moving collider is a
                     // trigger, and that alone makes the pair report.
                     return std::pair{s.staticBox({}, 1, false), s.box(kinematicBody(s, {0.5f, 0, 0}), {}, 1, true)};
                   },
                   true},
        ReportCase{"StaticBoxAndKinematicBodyMadeDynamic",
                   [](Scene& s) {
                     const BodyId body = kinematicBody(s, {0.5f, 0, 0});
                     const ColliderId box = s.box(body);
                     // The body takes part in a step as kinematic before it is switched, while the
                     // static does not exist yet. The first touch thus falls in the logged steps
                     // and can show as E.
                     s.world.step(kStep);
                     s.world.setKinematic(body, false);
                     s.world.setUseGravity(body, false);
                     return std::pair{s.staticBox({}, 1, false), box};
                   },
                   true},
        ReportCase{"SolidKinematicAndDynamicBodies",
                   [](Scene& s) {
                     // The faces are at x = 0.5 and 0.4, an overlap of 0.1 m.
                     return std::pair{s.box(kinematicBody(s, {0, 0, 0})), s.box(floatingBody(s, {0.9f, 0, 0}))};
                   },
                   true},
        ReportCase{"StaticTriggerAndDynamicBox",
                   [](Scene& s) { return std::pair{s.staticBox({}, 1, true), s.box(floatingBody(s, {0.5f, 0, 0}))}; },
                   true},
        ReportCase{"LayersMaskedOut",
                   [](Scene& s) {
                     // The overlap is that of StaticTriggerAndDynamicBox, which does report, so
                     // the layer mask accounts for the silence.
                     s.world.setLayersCollide(3, 4, false);
                     return std::pair{s.staticBox({}, 1, true, 3), s.box(floatingBody(s, {0.5f, 0, 0}), {}, 0.5f, false, 4)};
                   },
                   false},
        ReportCase{"CollisionOfTwoBodies",
                   [](Scene& s) {
                     return std::pair{s.box(floatingBody(s, {0, 0, 0})), s.box(floatingBody(s, {0.9f, 0, 0}))};
                   },
                   true}),
    [](const ::testing::TestParamInfo<ReportCase>& param) { return std::string(param.param.name); });

// A body touching a wall that becomes kinematic leaves the wall once and stays apart from it.
TEST(ContactReports, BodyMadeKinematicLeavesTheStaticItTouched) {
  Scene scene;
  const ColliderId wall = scene.staticBox({}, 1, false);
  const BodyId body = floatingBody(scene, {1.2f, 0, 0});
  const ColliderId box = scene.box(body);
  // The wall's face is at x = 1 and the box's near face starts at 0.7, so they begin 0.3 m into
  // each other.
  ASSERT_EQ(runLogging(scene, wall, box, 2).phases, "ES");
  scene.world.setKinematic(body, true);
  // Five steps give one letter: the pair is dropped once, then a static and a solid kinematic body
  // report nothing.
  EXPECT_EQ(runLogging(scene, wall, box, 5).phases, "L");
  scene.world.setKinematic(body, false);
  // Only the first letter counts, since the wall pushes the body out again once it is dynamic.
  EXPECT_EQ(runLogging(scene, wall, box, 2).phases.substr(0, 1), "E");
}

TEST(ContactReports, MaskedLayersDoNotCollide) {
  Scene scene;
  scene.world.setLayersCollide(1, 2, false);
  scene.ground(1);
  BodyId falling = scene.body({0, 2, 0});
  scene.box(falling, {}, 0.5f, false, 2);
  scene.run(50);
  // Held by the ground, the body would rest with its centre at y = 0.5. The event list below
  // covers the last step only, so this height is what shows that nothing stopped it on the way.
  EXPECT_LT(scene.world.pose(falling).position.y, -1.0f);
  EXPECT_TRUE(scene.world.contactEvents().empty());
}

// Removing a collider while inside a trigger: Left comes first in the next step's list, and
// nothing about the pair follows.
class RemovalWhileInside : public ::testing::TestWithParam<int> {};

TEST_P(RemovalWhileInside, ReportsLeftAtOnce) {
  Scene scene;
  ColliderId trigger = scene.staticBox({}, 2, true);
  BodyId inside = floatingBody(scene, {0, 0, 0});
  ColliderId box = scene.box(inside);
  PairLog log = runLogging(scene, trigger, box, 3);
  ASSERT_EQ(log.phases, "ESS");

  // The first three ways take away the box, the last one the trigger; all must look the same in
  // the report.
  switch (GetParam()) {
    case 0: scene.world.setColliderEnabled(box, false); break;
    case 1: scene.world.destroyCollider(box); break;
    case 2: scene.world.destroyBody(inside); break;
    case 3: scene.world.setColliderEnabled(trigger, false); break;
  }
  scene.world.step(kStep);
  ASSERT_FALSE(scene.world.contactEvents().empty());
  const ContactEvent& first = scene.world.contactEvents().front();
  // The event still names both colliders, although one may have been destroyed by now, so whoever
  // reads a Left event cannot count on its ids being alive.
  EXPECT_TRUE(samePair(first, trigger, box));
  EXPECT_EQ(first.phase, ContactPhase::Left);
  EXPECT_TRUE(first.isTrigger);
  // Reads the same step again from an empty log, to show that the Left at the front is the pair's
  // only event in the whole list.
  log.phases.clear();
  log.read(scene.world);
  EXPECT_EQ(log.phases, "L");
  log = runLogging(scene, trigger, box, 3);
  EXPECT_EQ(log.phases, "");
}

// The prefix names the four ways in the order of the switch's cases 0 to 3, as the tests
// themselves are told apart by number alone.
INSTANTIATE_TEST_SUITE_P(DisableDestroyColliderDestroyBodyDisableTrigger, RemovalWhileInside,
                         ::testing::Values(0, 1, 2, 3));

// A trigger on a body standing in a static box for a long while (a parked vehicle's volume in
// the ground) leaves it at the very next step when code moves either of them apart, and enters
// it again at the next step when they are brought back together.
struct StandingCase {
  std::string what;
  // Brings the two to the distance that `place` gives for the body from a wall at the origin; a
  // case may move either of them.
  std::function<void(Scene&, BodyId, ColliderId wall, const Vec3& place)> move;
};

class TriggerStandingInAStatic : public ::testing::TestWithParam<StandingCase> {};

TEST_P(TriggerStandingInAStatic, LeavesAndEntersAtTheNextStep) {
  Scene scene;
  const ColliderId wall = scene.staticBox({}, 1, false);
  const BodyId holder = kinematicBody(scene, {0.5f, 0, 0});
  const ColliderId volume = scene.box(holder, {}, 1, true);
  PairLog log = runLogging(scene, wall, volume, 30);
  ASSERT_EQ(log.phases, "E" + std::string(29, 'S'));

  // 4 cm apart: their shapes no longer touch, but their boxes in the broadphase still overlap.
  GetParam().move(scene, holder, wall, {2.04f, 0, 0});
  // A single step is logged, so a Left that came one step late would fail here.
  EXPECT_EQ(runLogging(scene, wall, volume, 1).phases, "L") << GetParam().what;
  EXPECT_EQ(runLogging(scene, wall, volume, 30).phases, "") << GetParam().what;
  GetParam().move(scene, holder, wall, {0.5f, 0, 0});  // together again
  EXPECT_EQ(runLogging(scene, wall, volume, 1).phases, "E") << GetParam().what;
  EXPECT_EQ(runLogging(scene, wall, volume, 30).phases, std::string(30, 'S')) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    ContactReports, TriggerStandingInAStatic,
    ::testing::Values(
        StandingCase{"the static moved by code",
                     [](Scene& s, BodyId, ColliderId wall, const Vec3& place) {
                       // The body stays at x = 0.5, so the wall moves the opposite way. For 2.04
                       // its centre goes to -1.54 and its face to -0.54, 0.04 m from the volume's
                       // face at -0.5; for 0.5 it returns to 0.
                       s.world.setColliderPose(wall, {{0.5f - place.x, 0, 0}, {}});
                     }},
        StandingCase{"the body moved by code",
                     [](Scene& s, BodyId holder, ColliderId, const Vec3& place) { s.world.setPose(holder, {place, {}}); }},
        StandingCase{"the body driven",
                     [](Scene& s, BodyId holder, ColliderId, const Vec3& place) {
                       s.world.moveKinematic(holder, {place, {}});
                     }}),
    [](const ::testing::TestParamInfo<StandingCase>& param) {
      // Test names cannot contain spaces, while the failure messages use the text as written.
      std::string name = param.param.what;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

TEST(ContactReports, CompoundBodyReportsTheTouchingChild) {
  Scene scene;
  ColliderId ground = scene.ground();
  ColliderId trigger = scene.staticBox({1, 1, 0}, 0.4f, true);  // around the right child only
  BodyId body = scene.body({0, 1, 0});
  ColliderId left = scene.box(body, {-1, 0, 0}, 0.3f);
  ColliderId right = scene.box(body, {1, 0, 0}, 0.3f);

  // One step only: the body is falling, and the right child would soon sink out of the middle of
  // the trigger.
  scene.world.step(kStep);
  bool rightInTrigger = false;
  for (const ContactEvent& e : scene.world.contactEvents()) {
    EXPECT_FALSE(samePair(e, trigger, left));
    rightInTrigger |= samePair(e, trigger, right);
  }
  EXPECT_TRUE(rightInTrigger);

  scene.run(100);  // fallen onto the ground, resting on both children
  int touching = 0;
  for (const ContactEvent& e : scene.world.contactEvents()) {
    // At rest the right child's top is at y = 0.6, level with the trigger's underside, so a
    // trigger event may still be listed here.
    if (e.isTrigger) continue;
    ASSERT_TRUE(samePair(e, ground, left) || samePair(e, ground, right));
    EXPECT_EQ(e.phase, ContactPhase::Stayed);
    ASSERT_FALSE(e.points.empty());
    // The ground pushes up on the body: normals point from b to a.
    float up = e.a == ground ? -1.0f : 1.0f;
    // With the ground as a, the normal points down, and -1 times -1 gives 1; with the ground as b
    // it already points up.
    EXPECT_GT(e.points[0].normal.y * up, 0.9f);
    EXPECT_GT(e.impulse.y * up, 0.0f);
    ++touching;
  }
  // One event for each child, not one for the whole body.
  EXPECT_EQ(touching, 2);
}

TEST(ContactReports, CollidersAddedAndRemovedOnALiveBodyKeepItWorking) {
  Scene scene;
  ColliderId ground = scene.ground();
  BodyId body = scene.body({0, 0.5f, 0});
  ColliderId first = scene.box(body);
  scene.run(30);
  ColliderId second = scene.box(body, {0, -0.6f, 0}, 0.3f);  // a foot below: lifts the body
  scene.run(60);
  // The foot reaches 0.6 + 0.3 = 0.9 m below the body's centre.
  EXPECT_NEAR(scene.world.pose(body).position.y, 0.9f, 0.05f);
  PairLog footLog{ground, second, {}};
  footLog.read(scene.world);
  EXPECT_EQ(footLog.phases, "S");

  scene.world.destroyCollider(second);  // the body drops back onto its first box
  // The collider is off the body at once, but its Left arrives only with the next step.
  ASSERT_EQ(scene.world.colliders(body).size(), 1u);
  scene.world.step(kStep);
  ASSERT_FALSE(scene.world.contactEvents().empty());
  EXPECT_TRUE(samePair(scene.world.contactEvents().front(), ground, second));
  EXPECT_EQ(scene.world.contactEvents().front().phase, ContactPhase::Left);
  // The first box hung 0.4 m above the ground while the foot held it up. It cannot land in the one
  // unlogged step above, so its E falls inside this log.
  PairLog boxLog = runLogging(scene, ground, first, 60);
  EXPECT_NEAR(scene.world.pose(body).position.y, 0.5f, 0.05f);
  ASSERT_FALSE(boxLog.phases.empty());
  EXPECT_EQ(boxLog.phases.front(), 'E');
  EXPECT_EQ(boxLog.phases.back(), 'S');
}

TEST(ContactReports, ChildrenOfACompoundKeepTheirOwnLayers) {
  Scene scene;
  scene.world.setLayersCollide(2, 3, false);
  ColliderId ground = scene.ground(3);
  BodyId body = scene.body({0, 1.5f, 0});
  ColliderId top = scene.box(body, {}, 0.5f, false, 1);
  ColliderId foot = scene.box(body, {0, -0.6f, 0}, 0.3f, false, 2);  // passes through the ground
  PairLog topLog = runLogging(scene, ground, top, 100);
  PairLog footLog{ground, foot, {}};
  footLog.read(scene.world);
  EXPECT_NEAR(scene.world.pose(body).position.y, 0.5f, 0.05f);  // resting on the top box
  EXPECT_EQ(topLog.phases.back(), 'S');
  // At rest the foot spans y = -0.4 to 0.2, partly in the ground, and still reports nothing.
  EXPECT_EQ(footLog.phases, "");
  // A ray through the foot alone (below the top box, inside the ground slab's layer 3).
  EXPECT_FALSE(scene.world.raycast({0, -0.2f, -3}, {0, 0, 1}, 10, {.layerMask = 1u << 1}));
  // Adding the foot's layer 2 to the mask is the only change from the ray above. The ground's
  // layer 3 is in neither mask, so it cannot answer in the foot's place.
  auto hit = scene.world.raycast({0, -0.2f, -3}, {0, 0, 1}, 10, {.layerMask = (1u << 1) | (1u << 2)});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, foot);
}

TEST(ContactReports, LandingReportsImpulseAndRelativeVelocity) {
  Scene scene;
  ColliderId ground = scene.ground();
  BodyId falling = scene.body({0, 3, 0}, 2.0f);
  ColliderId box = scene.box(falling);
  for (int i = 0; i < 100; ++i) {
    scene.world.step(kStep);
    for (const ContactEvent& e : scene.world.contactEvents()) {
      if (!samePair(e, ground, box) || e.phase != ContactPhase::Entered) continue;
      // Velocity and impulse are given for a against b, so they change sign when the box is b.
      float sign = e.a == box ? 1.0f : -1.0f;  // as seen by the box
      EXPECT_LT(e.relativeVelocity.y * sign, -4.0f);   // it was falling at ~6 m/s
      EXPECT_GT(e.impulse.y * sign, 2.0f * 4.0f);      // stopping it takes about m v
      // The first landing ends the test as passed; the failure below is reached only if 100 steps
      // bring none.
      return;
    }
  }
  FAIL() << "the box never landed";
}

TEST(ContactReports, EventsAreSortedByPair) {
  Scene scene;
  scene.ground();
  // Each box starts 0.1 m above the one below and 0.3 m to its side, so the pile slips and the set
  // of touching pairs changes as it runs.
  for (int i = 0; i < 6; ++i) scene.box(scene.body({static_cast<float>(i) * 0.3f, 1.0f + 1.1f * static_cast<float>(i), 0}));
  for (int i = 0; i < 120; ++i) {
    scene.world.step(kStep);
    auto events = scene.world.contactEvents();
    for (size_t e = 1; e < events.size(); ++e) {
      auto before = std::pair{events[e - 1].a, events[e - 1].b};
      auto after = std::pair{events[e].a, events[e].b};
      // Pairs compare by a, then by b. Being strict, the check also rules out the same pair listed
      // twice in a step. Nothing is removed here, so the Left events that a removal puts first do
      // not disturb the order.
      ASSERT_LT(before, after);
    }
    for (const ContactEvent& e : events) ASSERT_LT(e.a, e.b);
  }
}

}  // namespace
}  // namespace ravo::test
