// The path's curve maths: Bezier point and derivatives, node tangents, control points from node
// positions, and the bank angle from the turn measure, each a table of cases.
#include <cmath>

#include "paths_world.h"

namespace ravo {
namespace {

using Type = AirplanePath::PathLoopingType;

void expectNear(const Vec3& got, const Vec3& want, float tolerance = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

struct CurveCase {
  const char* name;
  float t;
  Vec3 p0, p1, p2, p3;
  Vec3 point, first, second;
};

// Worked by hand: a straight segment with control points at its thirds runs at a steady rate;
// the arch's middle is the classic (0.5, 0.75) with a level tangent and a downward bend.
const CurveCase kCurves[] = {
    {"thirds, start", 0, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {0, 0, 0}, {3, 0, 0}, {0, 0, 0}},
    {"thirds, middle", 0.5f, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {1.5f, 0, 0}, {3, 0, 0}, {0, 0, 0}},
    {"arch, middle", 0.5f, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0.5f, 0.75f, 0}, {1.5f, 0, 0}, {0, -6, 0}},
    {"arch, start", 0, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}, {0, 3, 0}, {6, -6, 0}},
    {"arch, end", 1, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {1, 0, 0}, {0, -3, 0}, {-6, -6, 0}},
    {"3D, quarter", 0.25f, {1, 2, 3}, {4, -2, 0}, {0, 5, 2}, {-3, 1, 6},
     // (27 p0 + 27 p1 + 9 p2 + p3) / 64 and its derivatives at t = 1/4
     {(27 + 108 + 0 - 3) / 64.f, (54 - 54 + 45 + 1) / 64.f, (81 + 0 + 18 + 6) / 64.f},
     {-3 * 0.5625f * 1 + 0.5625f * 4 + 0.9375f * 0 + 0.1875f * -3, -3 * 0.5625f * 2 + 0.5625f * -2 + 0.9375f * 5 + 0.1875f * 1,
      -3 * 0.5625f * 3 + 0.5625f * 0 + 0.9375f * 2 + 0.1875f * 6},
     {4.5f * 1 - 7.5f * 4 + 1.5f * 0 + 1.5f * -3, 4.5f * 2 - 7.5f * -2 + 1.5f * 5 + 1.5f * 1,
      4.5f * 3 - 7.5f * 0 + 1.5f * 2 + 1.5f * 6}},
};

TEST(BezierMaths, PointAndDerivativesMatchTheWorkedCases) {
  for (const CurveCase& c : kCurves) {
    SCOPED_TRACE(c.name);
    expectNear(AirplanePath::CalculateBezierPoint(c.t, c.p0, c.p1, c.p2, c.p3), c.point);
    expectNear(AirplanePath::CalculateBezierDerivative(c.t, c.p0, c.p1, c.p2, c.p3), c.first);
    expectNear(AirplanePath::CalculateBezierSecondDerivative(c.t, c.p0, c.p1, c.p2, c.p3), c.second);
  }
}

TEST(BezierMaths, DerivativesAreTheRatesOfChangeOfTheCurve) {
  const Vec3 p0{1, 2, 3}, p1{4, -2, 0}, p2{0, 5, 2}, p3{-3, 1, 6};
  const float h = 1e-3f;
  for (float t : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}) {
    SCOPED_TRACE(t);
    const Vec3 slope = (AirplanePath::CalculateBezierPoint(t + h, p0, p1, p2, p3) -
                        AirplanePath::CalculateBezierPoint(t - h, p0, p1, p2, p3)) / (2 * h);
    expectNear(AirplanePath::CalculateBezierDerivative(t, p0, p1, p2, p3), slope, 2e-2f);
    const Vec3 bend = (AirplanePath::CalculateBezierDerivative(t + h, p0, p1, p2, p3) -
                       AirplanePath::CalculateBezierDerivative(t - h, p0, p1, p2, p3)) / (2 * h);
    expectNear(AirplanePath::CalculateBezierSecondDerivative(t, p0, p1, p2, p3), bend, 2e-2f);
  }
}

class NodeMaths : public test::PathsWorld {};

TEST_F(NodeMaths, TangentsFollowTheChordAndLeanAwayFromTheBend) {
  struct Case {
    const char* name;
    bool legacy;
    Vec3 previous, next, current, tangent;
  };
  const Case cases[] = {
      {"on the chord", false, {0, 0, 0}, {20, 0, 0}, {10, 0, 0}, {5, 0, 0}},
      {"off the chord sideways", false, {0, 0, 0}, {20, 0, 0}, {10, 0, 4}, {7, 0, 0}},
      {"off a chord along z", false, {0, 0, 0}, {0, 0, 20}, {3, 0, 10}, {0, 0, 6.5f}},
      {"climbing: height in full", false, {0, 0, 0}, {0, 10, 20}, {0, 5, 10}, {0, 5, 5}},
      {"above the chord", false, {0, 0, 0}, {20, 0, 0}, {10, 6, 0}, {5, 0, 0}},
      {"above the chord, older rule", true, {0, 0, 0}, {20, 0, 0}, {10, 6, 0}, {8, 0, 0}},
  };
  AirplanePath& path = makePath({}, Type::Looping);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    path.advancedSettings.useLegacyPathAlgorithm = c.legacy;
    expectNear(path.CalculateTangent(c.previous, c.next, c.current), c.tangent);
  }
}

TEST_F(NodeMaths, ControlPointsComeFromTheNodePositions) {
  struct Case {
    const char* name;
    Type type;
    std::vector<Vec3> at;
    float strength, angle;                   // given to every node
    std::vector<std::array<Vec3, 2>> points;  // offsets from each node
  };
  const Case cases[] = {
      {"open pair: midpoints, strength ignored", Type::Once, {{0, 0, 0}, {0, 0, 40}}, 3, 45,
       {{Vec3{}, Vec3{0, 0, 20}}, {Vec3{0, 0, -20}, Vec3{}}}},
      // Inner node: tangent (0, 0, 10); the ends aim at its control points, half way.
      {"open line of three", Type::Once, {{0, 0, 0}, {0, 0, 20}, {0, 0, 40}}, 1, 0,
       {{Vec3{}, Vec3{0, 0, 5}}, {Vec3{0, 0, -10}, Vec3{0, 0, 10}}, {Vec3{0, 0, -5}, Vec3{}}}},
      {"open line of three, strength 2", Type::Once, {{0, 0, 0}, {0, 0, 20}, {0, 0, 40}}, 2, 0,
       {{Vec3{}, Vec3{0, 0, 0}}, {Vec3{0, 0, -20}, Vec3{0, 0, 20}}, {Vec3{0, 0, 0}, Vec3{}}}},
      // A square flown clockwise seen from above: each corner's tangent is the mean of the chord
      // between its neighbours and a vector across the bend, leaning the way of flight.
      {"closed square", Type::Looping, {{0, 0, 0}, {0, 0, 100}, {100, 0, 100}, {100, 0, 0}}, 1, 0,
       {{Vec3{50, 0, -50}, Vec3{-50, 0, 50}}, {Vec3{-50, 0, -50}, Vec3{50, 0, 50}},
        {Vec3{-50, 0, 50}, Vec3{50, 0, -50}}, {Vec3{50, 0, 50}, Vec3{-50, 0, -50}}}},
      // The same square with every tangent turned a quarter to the right and doubled.
      {"closed square, turned 90 and doubled", Type::Looping, {{0, 0, 0}, {0, 0, 100}, {100, 0, 100}, {100, 0, 0}}, 2, 90,
       {{Vec3{-100, 0, -100}, Vec3{100, 0, 100}}, {Vec3{-100, 0, 100}, Vec3{100, 0, -100}},
        {Vec3{100, 0, 100}, Vec3{-100, 0, -100}}, {Vec3{100, 0, -100}, Vec3{-100, 0, 100}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AirplanePath& path = makePath(c.at, c.type);
    for (const Ref<AirplaneNode>& n : path.nodes) {
      n->tangentStrength = c.strength;
      n->tangentAngleOffset = c.angle;
    }
    path.SetControlPoints();
    for (size_t i = 0; i < c.points.size(); ++i) {
      SCOPED_TRACE("node " + std::to_string(i));
      expectNear(path.nodes[i]->controlPoints[0], c.points[i][0]);
      expectNear(path.nodes[i]->controlPoints[1], c.points[i][1]);
      expectNear((*path.nodes[i])[1], c.at[i] + c.points[i][1]);  // in world space
    }
    world.destroy(&path.object());
    frames(1);
  }
}

TEST_F(NodeMaths, BankAngleIsMinusTheArctangentOfTheSmoothedTurnMeasure) {
  struct Case {
    const char* name;
    float measure, intensity, rollOffset;
    double dt;          // 1/3 s or more smooths all the way; 0.1 s half way (5 per second)
    float turnBank;     // degrees
  };
  const Case cases[] = {
      {"straight", 0, 2.5f, 0, 1, 0},
      {"bending right", 0.4f, 2.5f, 0, 1, -45},
      {"bending left", -0.4f, 2.5f, 0, 1, 45},
      {"tight right", 400, 2.5f, 0, 1, -89.94270f},
      {"half smoothed", 0.8f, 2.5f, 0, 0.1, -45},
      {"straight on its side", 0, 2.5f, 90, 1, 0},
      {"no intensity", 0.4f, 0, 0, 1, 0},
  };
  AirplanePath& path = makePath({}, Type::Looping);
  frames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    path.rollIntensity = c.intensity;
    path.RollOffset = c.rollOffset;
    world.runFrame(1);
    path.CalculateRollAngle(0);  // smoothed all the way back to a still measure
    world.runFrame(c.dt);        // the frame time the smoothing uses
    const float bank = path.CalculateRollAngle(c.measure);
    EXPECT_NEAR(path.TurnRollAngle(), c.turnBank, 1e-3f);
    EXPECT_NEAR(bank, c.turnBank + c.rollOffset, 1e-3f);
  }
}

TEST_F(NodeMaths, TheTurnMeasureIsTheCurvesBendAcrossTheDirectionOfFlight) {
  struct Case {
    const char* name;
    std::vector<Vec3> at;
    int sign;  // of the bank: a right bend banks negative
  };
  const Case cases[] = {
      {"bending right", {{0, 100, 0}, {0, 100, 300}, {300, 100, 500}}, -1},
      {"bending left", {{0, 100, 0}, {0, 100, 300}, {-300, 100, 500}}, 1},
      {"climbing straight", {{0, 100, 0}, {0, 200, 300}, {0, 300, 600}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AirplanePath& path = makePath(c.at, Type::Once);
    frames(1);
    path.StartPath();
    frames(1, 0.25);  // smoothing 5 per second over a quarter second: all the way
    const AirplaneNode& a = *path.nodes[0];
    const AirplaneNode& b = *path.nodes[1];
    const Vec3 p0 = a.Position(), p1 = a[1], p2 = b[0], p3 = b.Position();
    const Vec3 d0 = AirplanePath::CalculateBezierDerivative(0, p0, p1, p2, p3);  // the rate the step was taken with
    const float k = path.speed / d0.length();
    const Vec3 velocity = d0 * k;
    const Vec3 side = Vec3(velocity.z, 0, -velocity.x).normalized();
    const float measure = 0.001f * dot(AirplanePath::CalculateBezierSecondDerivative(path.time, p0, p1, p2, p3) * k, side);
    EXPECT_NEAR(path.TurnRollAngle(), -std::atan(measure * path.rollIntensity) * kRadToDeg, 1e-3f);
    EXPECT_EQ(path.TurnRollAngle() < -0.5f ? -1 : path.TurnRollAngle() > 0.5f ? 1 : 0, c.sign);
    world.destroy(&path.object());
    world.destroy(plane);
    frames(1);
  }
}

}  // namespace
}  // namespace ravo
