/*
 * Answers where a distance along a polyline lies, which bend is near and how close the line passes
 * to a point. The constructor stores each point's running distance, height included, and the
 * queries only read it; bends and closeness are measured on the ground plane.
 */
#include "platform/packages/traffic_lane.h"

#include <algorithm>
#include <cmath>

namespace ravo {

namespace {

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

float turnDegrees(Vec3 a, Vec3 b) {
  const float la = flat(a).length(), lb = flat(b).length();
  if (la <= 0 || lb <= 0) return 0;
  // Rounding can push the cosine just past 1, where acos gives NaN.
  const float c = std::clamp((a.x * b.x + a.z * b.z) / (la * lb), -1.0f, 1.0f);
  return std::acos(c) * kRadToDeg;
}

}  // namespace

TrafficLane::TrafficLane(std::vector<Vec3> points) : points_(std::move(points)) {
  at_.push_back(0);
  for (size_t i = 1; i < points_.size(); ++i) at_.push_back(at_.back() + (points_[i] - points_[i - 1]).length());
  total_ = at_.back();
}

Vec3 TrafficLane::pointAt(float distance) const {
  const float d = std::clamp(distance, 0.0f, total_);
  size_t i = 1;
  while (i + 1 < points_.size() && at_[i] < d) ++i;
  // With points at 0, 10 and 30 m, 15 m gives i = 2 and t = 5 / 20 = 0.25.
  const float span = at_[i] - at_[i - 1];
  const float t = span > 0 ? (d - at_[i - 1]) / span : 0;
  return points_[i - 1] + (points_[i] - points_[i - 1]) * t;
}

TrafficLane::Bend TrafficLane::nextBend(float distance, float behind, float ahead) const {
  Bend sharpest;
  for (size_t i = 1; i + 1 < points_.size(); ++i) {
    const float off = at_[i] - distance;
    if (off < -behind || off > ahead) continue;
    const float degrees = turnDegrees(points_[i] - points_[i - 1], points_[i + 1] - points_[i]);
    // A bend already passed counts as 0 m ahead; of equal bends the earliest stays.
    if (degrees > sharpest.degrees) sharpest = {degrees, std::max(0.0f, off)};
  }
  return sharpest;
}

float TrafficLane::distanceToPoint(const Vec3& p) const {
  float best = 1e30f;
  for (size_t i = 1; i < points_.size(); ++i) {
    const Vec3 a = flat(points_[i - 1]), ab = flat(points_[i]) - a, ap = flat(p) - a;
    const float len2 = ab.x * ab.x + ab.z * ab.z;
    // A repeated point makes a zero-length segment, measured from its start.
    const float t = len2 > 0 ? std::clamp((ap.x * ab.x + ap.z * ab.z) / len2, 0.0f, 1.0f) : 0;
    best = std::min(best, (ap - ab * t).length());
  }
  return best;
}

}  // namespace ravo
