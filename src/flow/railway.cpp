/*
 * Builds the rounded centre line from the plan's corners and derives everything else from it.
 * Track pieces are cut from that line, and platforms are placed by projecting each city's middle
 * onto it. Because both start from the same railLine result, a change to the rounding moves track
 * and stations together. The two line queries work on any list of points and share no state.
 */
#include "flow/railway.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ravo {

namespace {

constexpr float kRailTop = 0.12f;      // m above the ground
constexpr float kBallastTop = 0.04f;   // m above the ground
constexpr float kBallastWidth = 3.4f;  // m
constexpr float kRailWidth = 0.08f;    // m
// A pass turns n points into 2n - 2, so 3 corners grow to 4, 6, 10 and then 18 points.
constexpr int kRounding = 4;           // corner-cutting passes
constexpr size_t kStretchPoints = 9;   // points of the line per track piece (about 100 m)
constexpr float kPlatformLength = 40;  // m
constexpr float kPlatformWidth = 4;    // m
constexpr float kPlatformHeight = 0.9f;  // m
constexpr float kPlatformGap = 2.0f;   // m from the track's middle to the platform's edge (trains are 3 m wide)

// One corner-cutting pass: each stretch keeps its middle half; the ends stay put.
std::vector<Vec3> cutCorners(const std::vector<Vec3>& line) {
  // Needs at least one point, which railLine ensures. For (0,0), (100,0), (100,100) in x and z, a
  // pass gives (0,0), (75,0), (100,25), (100,100): the corner is replaced by two points and the
  // ends remain.
  std::vector<Vec3> out = {line.front()};
  for (size_t i = 1; i < line.size(); ++i) {
    const Vec3 a = line[i - 1], b = line[i];
    if (i > 1) out.push_back(a * 0.75f + b * 0.25f);
    if (i + 1 < line.size()) out.push_back(a * 0.25f + b * 0.75f);
  }
  out.push_back(line.back());
  return out;
}

}  // namespace

void RailwayPlan::describe(TypeBuilder<RailwayPlan>& t) {
  t.field("corners", &RailwayPlan::corners, "m").field("gauge", &RailwayPlan::gauge, "m");
  t.field("trainAt", &RailwayPlan::trainAt, "m").field("stationReach", &RailwayPlan::stationReach, "m");
}

std::vector<Vec3> railLine(const RailwayPlan& plan) {
  if (plan.corners.size() < 2) return {};
  std::vector<Vec3> line;
  for (const Vec3& c : plan.corners) line.push_back({c.x, kRailTop, c.z});
  for (int i = 0; i < kRounding; ++i) line = cutCorners(line);
  return line;
}

std::vector<WorldPiece> layOutRailway(const RailwayPlan& plan) {
  const std::vector<Vec3> line = railLine(plan);
  std::vector<WorldPiece> out;
  // A piece per stretch of a few points keeps each piece's place near its triangles.
  for (size_t first = 0; first + 1 < line.size(); first += kStretchPoints - 1) {
    // Neighbouring stretches share a point because the step is one less than the stretch size,
    // which leaves no gap in the track. With 18 points they cover 0-8, 8-16 and 16-17, nine pieces
    // in all.
    const size_t end = std::min(first + kStretchPoints, line.size());
    std::vector<Vec3> stretch(line.begin() + static_cast<std::ptrdiff_t>(first), line.begin() + static_cast<std::ptrdiff_t>(end));
    // The line comes at rail height, but the strips take their top as a separate argument, so the
    // points go down to the ground first.
    for (Vec3& p : stretch) p.y = 0;
    out.push_back(stripPiece("Ballast", stretch, kBallastWidth, kBallastTop, "Ballast"));
    for (float side : {-0.5f, 0.5f}) out.push_back(stripPiece("Rail", rightOf(stretch, side * plan.gauge), kRailWidth, kRailTop, "Rail"));
  }
  return out;
}

// Walks the stretches, taking each length off `distance` until the rest fits. With stretches of 10
// and 20 m, 15 leaves 5 on the second.
LineSpot alongLine(const std::vector<Vec3>& line, float distance) {
  float travelled = 0;
  for (size_t i = 1; i < line.size(); ++i) {
    const Vec3 d = line[i] - line[i - 1];
    const float length = d.length();
    // The last stretch accepts any remainder and the clamp below stops it at the line's end; a
    // negative distance gives the start.
    if (distance <= length || i + 1 == line.size()) {
      const float t = std::clamp(distance, 0.0f, length);
      return {line[i - 1] + d * (t / std::max(length, 1e-6f)), d.normalized(), travelled + t};
    }
    distance -= length;
    travelled += length;
  }
  // Reached only with fewer than two points.
  return {line.empty() ? Vec3{} : line.front(), Vec3::forward(), 0};
}

LineSpot nearestOnLine(const std::vector<Vec3>& line, const Vec3& p) {
  LineSpot best;
  float bestDistance = std::numeric_limits<float>::max(), travelled = 0;
  for (size_t i = 1; i < line.size(); ++i) {
    const Vec3 a = line[i - 1], d = line[i] - a;
    // Lengths here ignore y, unlike in alongLine; the two distances agree on a line of constant
    // height such as railLine's.
    const float length2 = d.x * d.x + d.z * d.z;
    // Projects p onto the stretch, limited to its ends; a stretch of no length uses its first
    // point.
    const float t = length2 > 0 ? std::clamp(((p.x - a.x) * d.x + (p.z - a.z) * d.z) / length2, 0.0f, 1.0f) : 0;
    const Vec3 q = a + d * t;
    const float gap = std::hypot(p.x - q.x, p.z - q.z);
    // On a tie the earlier stretch wins.
    if (gap < bestDistance) {
      bestDistance = gap;
      best = {q, d.normalized(), travelled + std::sqrt(length2) * t};
    }
    travelled += std::sqrt(length2);
  }
  return best;
}

std::vector<WorldPiece> layOutStations(const RailwayPlan& plan, const std::vector<CityPlan>& cities, const StreetGrid& grid) {
  const std::vector<Vec3> line = railLine(plan);
  std::vector<WorldPiece> out;
  if (line.size() < 2) return out;
  for (const CityPlan& city : cities) {
    const LineSpot spot = nearestOnLine(line, city.center);
    const float edge = city.halfSize(grid) + grid.streetWidth / 2;
    const Vec3 toCity{city.center.x - spot.position.x, 0, city.center.z - spot.position.z};
    // The city is square, so the larger axis distance counts. With edge 200, a middle 250 m away
    // in x and 40 m in z is 50 m outside, within a reach of 80. A line running through the city
    // gives a negative value and also gets a station.
    const float outside = std::max(std::fabs(toCity.x), std::fabs(toCity.z)) - edge;  // m beyond the ring street
    if (outside > plan.stationReach) continue;
    Vec3 side = Vec3{spot.direction.z, 0, -spot.direction.x}.normalized();  // right of the line
    // For a line heading +z the right side is +x; a city at -x flips it.
    if (dot(side, toCity) < 0) side = -side;
    // Pushed out further where the line curves in towards the platform's ends.
    const Vec3 along = Vec3{spot.direction.x, 0, spot.direction.z}.normalized();
    float clearance = kPlatformGap;
    // Nine samples, 5 m apart, along the platform's track-side edge; the step is exact in binary,
    // so both ends are included.
    for (float s = -0.5f; s <= 0.5f; s += 0.125f) {
      const Vec3 q = spot.position + side * kPlatformGap + along * (s * kPlatformLength);
      const Vec3 onLine = nearestOnLine(line, q).position;
      clearance = std::min(clearance, std::hypot(q.x - onLine.x, q.z - onLine.z));
    }
    // The shortfall in clearance is added to the offset: on a straight the middle stands 4 m from
    // the track, and with a clearance of 1.5 m it stands 4.5 m away. The heading turns the box's
    // long z side along the line.
    out.push_back(boxPiece("Station" + city.name,
                           Vec3{spot.position.x, kPlatformHeight / 2, spot.position.z} +
                               side * (2 * kPlatformGap - clearance + kPlatformWidth / 2),
                           {kPlatformWidth, kPlatformHeight, kPlatformLength}, "Concrete", true,
                           std::atan2(spot.direction.x, spot.direction.z) * kRadToDeg));
  }
  return out;
}

}  // namespace ravo
