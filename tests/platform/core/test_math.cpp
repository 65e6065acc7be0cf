/*
 * Checks the rotation, angle, interpolation and matrix helpers against values worked out by hand,
 * with angles in degrees. A parameterised suite sends Euler triples through a quaternion and back;
 * the other tests call the helpers directly and share no state. Many cases sit where a formula
 * tends to break: wrapping past 360, equal ends, zero vectors, opposite or vertical directions.
 */
#include <gtest/gtest.h>

#include "platform/core/math.h"

namespace ravo {
namespace {

struct EulerCase {
  Vec3 in;        // as given (may be negative or past 360)
  Vec3 expected;  // as reported, each 0..360
};

class EulerRoundTrip : public ::testing::TestWithParam<EulerCase> {};

// Several triples can describe one rotation, so the result must both rebuild the same quaternion
// and match the listed triple.
TEST_P(EulerRoundTrip, ReportsTheSameRotationIn0To360) {
  const auto& c = GetParam();
  const Quat q = Quat::fromEuler(c.in);
  const Vec3 e = q.euler();
  for (float v : {e.x, e.y, e.z}) {
    EXPECT_GE(v, 0.0f);
    // 360 itself is excluded: a tiny negative angle that rounds to 360 when wrapped would fail
    // here.
    EXPECT_LT(v, 360.0f);
  }
  EXPECT_TRUE(approximately(Quat::fromEuler(e), q, 0.05f)) << e.x << " " << e.y << " " << e.z;
  // A plain difference without wrapping, so 359.99 fails where 0 is expected.
  EXPECT_NEAR(e.x, c.expected.x, 0.05f);
  EXPECT_NEAR(e.y, c.expected.y, 0.05f);
  EXPECT_NEAR(e.z, c.expected.z, 0.05f);
}

// 45, 180, 0 could equally be written 135, 0, 180; the expected triple pins down which form is
// reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, EulerRoundTrip,
    ::testing::Values(EulerCase{{0, 0, 0}, {0, 0, 0}}, EulerCase{{10, 20, 30}, {10, 20, 30}},
                      EulerCase{{-10, -20, -30}, {350, 340, 330}}, EulerCase{{0, 370, 0}, {0, 10, 0}},
                      EulerCase{{0, 359, 0}, {0, 359, 0}}, EulerCase{{0, 0, -1}, {0, 0, 359}},
                      // Pitch pole: roll folds into heading (heading 30 + roll 0 seen through 90 pitch).
                      EulerCase{{90, 30, 0}, {90, 30, 0}}, EulerCase{{-90, 0, 0}, {270, 0, 0}},
                      EulerCase{{45, 180, 0}, {45, 180, 0}}));

TEST(Rotation, AppliesRollThenPitchThenHeadingAboutFixedAxes) {
  // Heading 90 turns forward (+z) to the right (+x): our frame is left-handed.
  EXPECT_TRUE(approximately(Quat::fromEuler(0, 90, 0).rotate(Vec3::forward()), Vec3::right()));
  // Pitch 90 turns forward down (+x rotation tips the nose down towards -y).
  EXPECT_TRUE(approximately(Quat::fromEuler(90, 0, 0).rotate(Vec3::forward()), {0, -1, 0}));
  // Order: z, x, y about fixed axes == heading * pitch * roll.
  const Quat q = Quat::fromEuler(30, 40, 50);
  // The right-hand factor turns a vector first: roll 50, then pitch 30, then heading 40.
  const Quat composed = Quat::fromAxisAngle(Vec3::up(), 40) * Quat::fromAxisAngle(Vec3::right(), 30) *
                        Quat::fromAxisAngle(Vec3::forward(), 50);
  EXPECT_TRUE(approximately(q, composed));
}

TEST(Angles, WrapTheShorterWay) {
  struct Case {
    float from, to, delta;
  };
  // 359 to 1 is -358, plus a full turn gives 2. An exact half turn is reported as +180, as for 0
  // to 540.
  for (const Case& c : {Case{359, 1, 2}, Case{1, 359, -2}, Case{-90, 90, 180}, Case{10, 10, 0}, Case{0, 540, 180},
                        Case{-720, 30, 30}}) {
    EXPECT_NEAR(deltaAngle(c.from, c.to), c.delta, 1e-3f) << c.from << " -> " << c.to;
  }
  // Halfway along the delta of 2 is 360, which wraps to 0; a plain lerp would give 180.
  EXPECT_NEAR(normalizeAngle360(lerpAngle(359, 1, 0.5f)), 0.0f, 1e-3f);
  // The gap from 350 to 10 is 20 degrees: a step of 5 gives 355, while a step of 50 stops at the
  // target.
  EXPECT_NEAR(moveTowardsAngle(350, 10, 5), 355.0f, 1e-3f);
  EXPECT_NEAR(moveTowardsAngle(350, 10, 50), 10.0f, 1e-3f);
  EXPECT_NEAR(normalizeAngle360(-30), 330.0f, 1e-3f);
}

TEST(Angles, SignedAngleIsPositiveTurningRight) {
  EXPECT_NEAR(signedAngle(Vec3::forward(), Vec3::right(), Vec3::up()), 90.0f, 1e-3f);
  EXPECT_NEAR(signedAngle(Vec3::forward(), -Vec3::right(), Vec3::up()), -90.0f, 1e-3f);
  EXPECT_NEAR(angleBetween(Vec3::forward(), -Vec3::forward()), 180.0f, 1e-3f);
  // A zero vector has no direction; the result must be 0, not a NaN from dividing by its length.
  EXPECT_NEAR(angleBetween(Vec3::zero(), Vec3::forward()), 0.0f, 1e-6f);
}

TEST(Interpolation, ClampsItsFactor) {
  EXPECT_EQ(lerp(0.0f, 10.0f, 2.0f), 10.0f);
  EXPECT_EQ(lerp(0.0f, 10.0f, -1.0f), 0.0f);
  EXPECT_EQ(lerpUnclamped(0.0f, 10.0f, 2.0f), 20.0f);
  EXPECT_TRUE(approximately(lerp(Vec3{}, Vec3{2, 0, 0}, 5), Vec3{2, 0, 0}));
  // Equal ends leave a range of 0 to divide by, so 0 is the agreed answer.
  EXPECT_EQ(inverseLerp(5, 5, 3), 0.0f);
  // Adding 180 before wrapping and removing it afterwards lets a heading just under 360 count as
  // just under 0.
  const Quat a = Quat::fromEuler(0, 10, 0), b = Quat::fromEuler(0, 350, 0);
  // Shorter way: halfway between 10 and 350 is 0, not 180.
  EXPECT_NEAR(normalizeAngle360(slerp(a, b, 0.5f).euler().y + 180) - 180, 0.0f, 0.05f);
  EXPECT_TRUE(approximately(slerp(a, b, 3.0f), b));
}

TEST(MoveTowards, NeverOvershoots) {
  EXPECT_EQ(moveTowards(0.0f, 1.0f, 0.3f), 0.3f);
  EXPECT_EQ(moveTowards(0.9f, 1.0f, 0.3f), 1.0f);
  EXPECT_EQ(moveTowards(0.0f, -1.0f, 5.0f), -1.0f);
  EXPECT_TRUE(approximately(moveTowards(Vec3{}, Vec3{0, 0, 10}, 4), Vec3{0, 0, 4}));
  float velocity = 0;
  float x = 0;
  // 600 steps of 1/60 make 10 seconds, over thirty times the 0.3 smoothing time, so x must have
  // settled.
  for (int i = 0; i < 600; ++i) x = smoothDamp(x, 5.0f, velocity, 0.3f, 1.0f / 60);
  EXPECT_NEAR(x, 5.0f, 1e-3f);
  EXPECT_LE(x, 5.0f);
}

TEST(LookRotation, FacesTheDirection) {
  // Straight up and almost straight down line up with the up axis, where a cross product with it
  // vanishes or nearly does.
  for (const Vec3& dir : {Vec3{1, 0, 0}, Vec3{0, 0, -1}, Vec3{1, 1, 1}, Vec3{0, 1, 0}, Vec3{0, -1, 0.001f}}) {
    const Quat q = Quat::lookRotation(dir);
    EXPECT_TRUE(approximately(q.forward(), dir.normalized(), 1e-3f)) << dir.x << " " << dir.y << " " << dir.z;
  }
  // Opposite directions fix no single turning axis, so only the turned vector is compared, not the
  // quaternion.
  EXPECT_TRUE(approximately(Quat::fromToRotation(Vec3::forward(), -Vec3::forward()).rotate(Vec3::forward()),
                            -Vec3::forward(), 1e-4f));
}

TEST(Matrices, InverseUndoesPlacement) {
  const Mat4 m = Mat4::translationRotationScale({1, 2, 3}, Quat::fromEuler(10, 20, 30), {2, 2, 2});
  const Vec3 p{4, -5, 6};
  EXPECT_TRUE(approximately(m.inverse().transformPoint(m.transformPoint(p)), p, 1e-4f));
  // The perspective looks down +z: a point in front lands inside the clip volume.
  const Vec3 clip = Mat4::perspective(60, 16.0f / 9, 0.3f, 1000).transformPoint({0, 0, 10});
  // Depth 10 lies between the planes at 0.3 and 1000, but z falls below 1 only once it is divided
  // by w.
  EXPECT_GT(clip.z, -1.0f);
  EXPECT_LT(clip.z, 1.0f);
}

}  // namespace
}  // namespace ravo
