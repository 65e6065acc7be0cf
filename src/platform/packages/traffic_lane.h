// TrafficLane: one driving lane of the traffic package, a polyline driven from first point to
// last. Distances are metres along the lane from its first point.
#pragma once

#include <vector>

#include "platform/core/math.h"

namespace ravo {

class TrafficLane {
 public:
  explicit TrafficLane(std::vector<Vec3> points);  // world, metres; at least two

  float length() const { return total_; }
  Vec3 pointAt(float distance) const;              // clamped to the lane
  // The sharpest turn from `behind` metres before `distance` to `ahead` metres after it:
  // degrees 0..180 and how far ahead (0 once reached).
  struct Bend {
    float degrees = 0;
    float distance = 0;  // m from `distance`
  };
  Bend nextBend(float distance, float behind, float ahead) const;
  float distanceToPoint(const Vec3& p) const;      // m, the nearest approach of the lane to p (ground plane)

 private:
  std::vector<Vec3> points_;
  std::vector<float> at_;  // distance of each point from the first
  float total_ = 0;
};

}  // namespace ravo
