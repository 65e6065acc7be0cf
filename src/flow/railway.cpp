#include "flow/railway.h"

#include <algorithm>
#include <cmath>

namespace ravo {

namespace {

constexpr float kRailTop = 0.12f;      // m above the ground
constexpr float kBallastTop = 0.04f;   // m above the ground
constexpr float kBallastWidth = 3.4f;  // m
constexpr float kRailWidth = 0.08f;    // m
constexpr int kRounding = 4;           // corner-cutting passes
constexpr size_t kStretchPoints = 9;   // points of the line per track piece (about 100 m)

// One corner-cutting pass: each stretch keeps its middle half; the ends stay put.
std::vector<Vec3> cutCorners(const std::vector<Vec3>& line) {
  std::vector<Vec3> out = {line.front()};
  for (size_t i = 1; i < line.size(); ++i) {
    const Vec3 a = line[i - 1], b = line[i];
    if (i > 1) out.push_back(a * 0.75f + b * 0.25f);
    if (i + 1 < line.size()) out.push_back(a * 0.25f + b * 0.75f);
  }
  out.push_back(line.back());
  return out;
}

WorldPiece strip(const char* name, const std::vector<Vec3>& path, float width, float top, const char* material) {
  WorldPiece p;
  p.name = name;
  p.position = (path.front() + path.back()) * 0.5f + Vec3{0, top, 0};
  p.mesh.shape = MeshShape::RoadStrip;
  p.mesh.size = {width, 1, 1};
  for (const Vec3& q : path) p.mesh.path.push_back({q.x - p.position.x, 0, q.z - p.position.z});
  p.material = material;
  return p;
}

}  // namespace

void RailwayPlan::describe(TypeBuilder<RailwayPlan>& t) {
  t.field("corners", &RailwayPlan::corners, "m").field("gauge", &RailwayPlan::gauge, "m");
  t.field("trainAt", &RailwayPlan::trainAt, "m");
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
    const size_t end = std::min(first + kStretchPoints, line.size());
    std::vector<Vec3> stretch(line.begin() + static_cast<std::ptrdiff_t>(first), line.begin() + static_cast<std::ptrdiff_t>(end));
    for (Vec3& p : stretch) p.y = 0;
    out.push_back(strip("Ballast", stretch, kBallastWidth, kBallastTop, "Ballast"));
    for (float side : {-0.5f, 0.5f}) out.push_back(strip("Rail", rightOf(stretch, side * plan.gauge), kRailWidth, kRailTop, "Rail"));
  }
  return out;
}

LineSpot alongLine(const std::vector<Vec3>& line, float distance) {
  for (size_t i = 1; i < line.size(); ++i) {
    const Vec3 d = line[i] - line[i - 1];
    const float length = d.length();
    if (distance <= length || i + 1 == line.size())
      return {line[i - 1] + d * (std::clamp(distance, 0.0f, length) / std::max(length, 1e-6f)), d.normalized()};
    distance -= length;
  }
  return {line.empty() ? Vec3{} : line.front(), Vec3::forward()};
}

}  // namespace ravo
