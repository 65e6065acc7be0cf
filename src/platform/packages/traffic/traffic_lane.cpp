/*
 * Answers the geometric questions cars ask of a lane, all in metres from its first point. The
 * constructor works out each point's distance, each segment's flat direction and each bend, and
 * the look-ups read those tables. Queries by distance go through a binary search for the segment,
 * while queries by place scan every segment for the nearest approach. The obstacle test walks the
 * stretch ahead and has a cheap distance test to spare callers that walk.
 */
#include "platform/packages/traffic/traffic_lane.h"

#include <algorithm>
#include <cmath>

namespace ravo {

namespace {

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }
float flatDot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.z * b.z; }
float flatCross(const Vec3& a, const Vec3& b) { return a.x * b.z - a.z * b.x; }

// The clamp keeps rounding from pushing the cosine past 1, where acos gives NaN. A side with no
// flat length counts as no turn.
float turnDegrees(Vec3 a, Vec3 b) {
  const float la = flat(a).length(), lb = flat(b).length();
  if (la <= 0 || lb <= 0) return 0;
  const float c = std::clamp(flatDot(a, b) / (la * lb), -1.0f, 1.0f);
  return std::acos(c) * kRadToDeg;
}

// Half the extent of `f` seen along the flat unit `axis`.
float halfExtent(const Footprint& f, const Vec3& axis) {
  const Vec3 side{f.forward.z, 0, -f.forward.x};
  return std::fabs(flatDot(axis, f.forward)) * f.halfLength + std::fabs(flatDot(axis, side)) * f.halfWidth;
}

}  // namespace

// Rectangles are apart exactly when some edge direction of either shows a gap between them. Each
// is widened, so the margin counts twice: two facing the same way, half lengths 1, margin 0.15,
// part beyond 2.3 m between centres. Exact contact counts as overlap.
bool overlaps(const Footprint& a, const Footprint& b, float margin) {
  const Vec3 between = flat(b.center - a.center);
  for (const Footprint* f : {&a, &b})
    for (const Vec3& axis : {f->forward, Vec3{f->forward.z, 0, -f->forward.x}})
      if (std::fabs(flatDot(between, axis)) > halfExtent(a, axis) + halfExtent(b, axis) + 2 * margin) return false;
  return true;
}

TrafficLane::TrafficLane(std::vector<Vec3> points) : points_(std::move(points)) {
  at_.push_back(0);
  directions_.resize(points_.size());
  bends_.resize(points_.size());
  for (size_t i = 1; i < points_.size(); ++i) {
    // Slopes count at full length: 3 m along and 4 m up adds 5 m, though the direction is flat.
    at_.push_back(at_.back() + (points_[i] - points_[i - 1]).length());
    directions_[i] = flat(points_[i] - points_[i - 1]).normalized();
    // One of no length takes its direction from the one before (see reachBefore); only a
    // vertical one has none.
    if (directions_[i].lengthSquared() == 0 && at_[i] > at_[i - 1]) flat_ = false;
    if (i + 1 < points_.size()) bends_[i] = turnDegrees(points_[i] - points_[i - 1], points_[i + 1] - points_[i]);
  }
  total_ = at_.back();
}

// The first segment whose end is not before `distance`, else the last one.
size_t TrafficLane::segmentAt(float distance) const {
  if (points_.size() < 2) return 1;
  // Leaving the last point out of the search makes any greater distance land on the last segment.
  // With points at 0, 10 and 25, a distance of 10 gives segment 1 and 12 gives segment 2.
  return static_cast<size_t>(std::lower_bound(at_.begin() + 1, at_.end() - 1, distance) - at_.begin());
}

Vec3 TrafficLane::pointAt(float distance) const {
  const float d = std::clamp(distance, 0.0f, total_);
  return pointOn(segmentAt(d), d);
}

Vec3 TrafficLane::pointOn(size_t i, float d) const {
  const float span = at_[i] - at_[i - 1];
  const float t = span > 0 ? (d - at_[i - 1]) / span : 0;
  return points_[i - 1] + (points_[i] - points_[i - 1]) * t;
}

Vec3 TrafficLane::directionAt(float distance) const {
  return directions_[segmentAt(std::clamp(distance, 0.0f, total_))];
}

TrafficLane::Bend TrafficLane::nextBend(float distance, float behind, float ahead) const {
  Bend sharpest;
  for (size_t i = 1; i + 1 < points_.size(); ++i) {
    const float off = at_[i] - distance;
    // A bend just passed still counts, at distance 0: with `behind` 5, one at 100 holds until the
    // car is beyond 105.
    if (off < -behind || off > ahead) continue;
    if (bends_[i] > sharpest.degrees) sharpest = {bends_[i], std::max(0.0f, off)};
  }
  return sharpest;
}

TrafficLane::Nearest TrafficLane::nearest(const Vec3& p) const {
  Nearest best;
  for (size_t i = 1; i < points_.size(); ++i) {
    const Vec3 a = flat(points_[i - 1]), ab = flat(points_[i]) - a, ap = flat(p) - a;
    const float len2 = ab.x * ab.x + ab.z * ab.z;
    const float t = len2 > 0 ? std::clamp(flatDot(ap, ab) / len2, 0.0f, 1.0f) : 0;
    // The fraction is found on the ground but applied to the full length, so `along` fits the
    // other distances. On a tie the earlier segment stays.
    if (const float apart = (ap - ab * t).length(); apart < best.apart) best = {apart, at_[i - 1] + (at_[i] - at_[i - 1]) * t};
  }
  return best;
}

float TrafficLane::distanceToPoint(const Vec3& p) const { return nearest(p).apart; }

float TrafficLane::distanceAlongTo(const Vec3& p) const { return nearest(p).along; }

float TrafficLane::reachBefore(float distance, float halfWidth, float look, const Footprint& thing, float margin) const {
  const float from = std::clamp(distance, 0.0f, total_), to = std::min(total_, from + look);
  for (size_t i = segmentAt(from); i < points_.size(); ++i) {
    const float start = std::max(from, at_[i - 1]), end = std::min(to, at_[i]);
    if (start > end) break;
    // The segment pointAt and directionAt look up for `start`: this one, or where it starts at
    // the end of earlier ones, the first of them.
    size_t at = i;
    while (at > 1 && at_[at - 1] >= start) --at;
    const Vec3 along = directions_[at], origin = pointOn(at, start), rel = thing.center - origin;
    // The thing's rectangle seen along and across this stretch of lane.
    const float c = std::fabs(flatDot(along, thing.forward)), s = std::fabs(flatCross(along, thing.forward));
    // A thing standing crosswise, half length 2 and half width 1, has depth 1 and breadth 2.
    const float depth = c * thing.halfLength + s * thing.halfWidth;
    const float breadth = s * thing.halfLength + c * thing.halfWidth;
    const float ahead = flatDot(rel, along), aside = std::fabs(flatCross(along, rel));
    const bool inBand = aside < halfWidth + breadth + margin;
    const bool inStretch = ahead + depth >= 0 && ahead - depth <= end - start;
    const float centreAhead = start - from + ahead;
    // The first stretch that matches decides. From 10, a stretch starting at 20 with the centre 5
    // m into it gives 15, less depth 1 is 14. The result is negative when the near edge is already
    // behind the car's centre.
    if (inBand && inStretch && centreAhead > 0) return centreAhead - depth;
  }
  return kNotInTheWay;
}

bool TrafficLane::outOfReach(float distance, float halfWidth, float look, const Footprint& thing, float margin) const {
  if (!flat_) return false;  // a stretch without a direction has everything in its band
  const Vec3 from = pointAt(distance);
  const float dx = thing.center.x - from.x, dz = thing.center.z - from.z;
  // Depth and breadth together stay below one and a half times the half sizes' sum, so doubling
  // that sum covers both.
  const float reach = look + 2 * (thing.halfLength + thing.halfWidth) + halfWidth + margin + 1;  // a metre for rounding
  return dx * dx + dz * dz > reach * reach;
}

}  // namespace ravo
