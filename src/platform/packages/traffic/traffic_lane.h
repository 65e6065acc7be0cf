// TrafficLane: one driving lane of the traffic package, a polyline driven from first point to
// last. Distances are metres along the lane from its first point; "flat" means on the ground
// plane (y ignored).
#pragma once

#include <vector>

#include "platform/core/math.h"

namespace ravo {

// What a thing covers on the ground: a rectangle about `center`, its length along `forward`
// (flat unit vector). Metres.
struct Footprint {
  Vec3 center;
  Vec3 forward{0, 0, 1};
  float halfLength = 1;
  float halfWidth = 0.5f;
};

// Whether two footprints overlap once each is widened by `margin` all round.
bool overlaps(const Footprint& a, const Footprint& b, float margin);

class TrafficLane {
 public:
  explicit TrafficLane(std::vector<Vec3> points);  // world, metres; at least two

  float length() const { return total_; }
  const std::vector<Vec3>& points() const { return points_; }
  float distanceOf(size_t point) const { return at_[point]; }  // m along the lane to points()[point]
  Vec3 pointAt(float distance) const;              // clamped to the lane
  Vec3 directionAt(float distance) const;          // flat unit vector of the way driven there
  // The sharpest turn from `behind` metres before `distance` to `ahead` metres after it:
  // degrees 0..180 and how far ahead (0 once reached).
  struct Bend {
    float degrees = 0;
    float distance = 0;  // m from `distance`
  };
  Bend nextBend(float distance, float behind, float ahead) const;
  float distanceToPoint(const Vec3& p) const;      // m, the nearest approach of the lane to p (flat)
  float distanceAlongTo(const Vec3& p) const;      // m along the lane to that nearest point
  // How far a car whose centre is at `distance`, `halfWidth` wide, may drive along the lane
  // before its centre is level with the near edge of `thing`, when `thing` lies in its way
  // within `look` metres (its centre ahead of the car's, overlapping the band the car sweeps,
  // widened by `margin` each side); a very large number when it does not.
  float reachBefore(float distance, float halfWidth, float look, const Footprint& thing, float margin) const;
  // True when reachBefore surely finds `thing` not in the way, seen from distances alone: a
  // stretch `look` long keeps within `look` of where it starts, and what lies in its band lies
  // within its own size, `halfWidth` and `margin` of it.
  bool outOfReach(float distance, float halfWidth, float look, const Footprint& thing, float margin) const;

 private:
  size_t segmentAt(float distance) const;  // index i of the segment points[i-1]..points[i]
  Vec3 pointOn(size_t segment, float distance) const;  // on that segment, `distance` within it
  struct Nearest {
    float apart = 1e30f;  // m from p (flat)
    float along = 0;      // m along the lane
  };
  Nearest nearest(const Vec3& p) const;

  std::vector<Vec3> points_;
  std::vector<float> at_;  // distance of each point from the first
  // Worked out once, for the many look-ups of every car every step:
  std::vector<Vec3> directions_;  // [i]: flat unit direction of segment i (points[i-1]..points[i])
  std::vector<float> bends_;      // [i]: degrees the lane turns at interior point i
  bool flat_ = true;              // no segment without a flat direction (straight up or down)
  float total_ = 0;
};

inline constexpr float kNotInTheWay = 1e30f;

}  // namespace ravo
