#include "platform/packages/vehicles/rail_track.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/core/object.h"
#include "platform/physics/rigid_body.h"

namespace ravo {

void RailTrack::describe(TypeBuilder<RailTrack>& t) {
  t.field("points", &RailTrack::points, "m");
  t.field("closed", &RailTrack::closed);
}

int RailTrack::segmentCount() const {
  const int n = static_cast<int>(points.size());
  return n < 2 ? 0 : (closed ? n : n - 1);
}

namespace {

constexpr int kStretchSegments = 8;  // segments per stretch
// m added to each stretch's ball, far above the rounding of the distances compared, so a
// stretch is passed over only when it surely lies farther than the best segment found.
constexpr float kSlack = 0.1f;

}  // namespace

// Called every physics step on tracks of hundreds of points: squared distances, and the tangent
// worked out for the winner only. Of equally near segments the first wins, as in a scan in order.
void RailTrack::consider(int segment, const Vec3& p, Candidate& best) const {
  const size_t n = points.size(), i = static_cast<size_t>(segment);
  const Vec3 a = points[i], ab = points[(i + 1) % n] - a;
  const float length2 = ab.lengthSquared();
  if (length2 < 1e-8f) return;
  const float t = std::clamp(dot(p - a, ab) / length2, 0.0f, 1.0f);
  const float d2 = (p - (a + ab * t)).lengthSquared();
  if (d2 < best.distance2 || (d2 == best.distance2 && segment < best.segment)) best = {d2, segment, t};
}

void RailTrack::consider(size_t stretch, const Vec3& p, Candidate& best) const {
  const int first = static_cast<int>(stretch) * kStretchSegments;
  const int last = std::min(first + kStretchSegments, segmentCount());
  for (int i = first; i < last; ++i) consider(i, p, best);
}

void RailTrack::layOut() const {
  if (laidClosed_ == closed && laidPoints_.size() == points.size() &&
      std::memcmp(laidPoints_.data(), points.data(), points.size() * sizeof(Vec3)) == 0)
    return;
  laidPoints_ = points;
  laidClosed_ = closed;
  stretches_.clear();
  const size_t n = points.size();
  for (int first = 0; first < segmentCount(); first += kStretchSegments) {
    const int last = std::min(first + kStretchSegments, segmentCount());  // its end point: last's
    Vec3 low = points[static_cast<size_t>(first)], high = low;
    for (int i = first + 1; i <= last; ++i) {
      const Vec3& q = points[static_cast<size_t>(i) % n];
      low = {std::min(low.x, q.x), std::min(low.y, q.y), std::min(low.z, q.z)};
      high = {std::max(high.x, q.x), std::max(high.y, q.y), std::max(high.z, q.z)};
    }
    const Vec3 center = (low + high) * 0.5f;
    float radius = 0;
    for (int i = first; i <= last; ++i) radius = std::max(radius, (points[static_cast<size_t>(i) % n] - center).length());
    stretches_.push_back({center, radius + kSlack});
  }
}

RailTrack::Spot RailTrack::nearest(const Vec3& p, int near) const {
  Candidate best{std::numeric_limits<float>::max(), -1, 0};
  if (near < 0 || near >= segmentCount()) {
    for (int i = 0; i < segmentCount(); ++i) consider(i, p, best);
  } else {
    layOut();
    // The stretch of the hint first; then only the stretches whose ball comes nearer than that.
    const size_t home = static_cast<size_t>(near / kStretchSegments);
    consider(home, p, best);
    const float reach = std::sqrt(best.distance2);
    for (size_t s = 0; s < stretches_.size(); ++s) {
      const float within = reach + stretches_[s].radius;
      if (s != home && !((p - stretches_[s].center).lengthSquared() > within * within)) consider(s, p, best);
    }
  }
  if (best.segment < 0) return {};
  const size_t i = static_cast<size_t>(best.segment);
  const Vec3 a = points[i], ab = points[(i + 1) % points.size()] - a;
  const bool atEnd = !closed && ((i == 0 && best.t == 0) || (best.segment == segmentCount() - 1 && best.t == 1));
  return {a + ab * best.t, ab.normalized(), best.segment, atEnd};
}

void RailFollower::describe(TypeBuilder<RailFollower>& t) { t.field("track", &RailFollower::track); }

void RailFollower::onPhysicsStep() {
  auto* rb = object().getComponent<RigidBody>();
  if (!track || track->segmentCount() == 0 || !rb) return;
  Object& me = object();
  const RailTrack::Spot spot = track->nearest(me.position(), segment_);
  segment_ = spot.segment;
  // Face the way the train already faces along the line.
  // Height is the wheels' business (they stand on the rails); the line holds the rest.
  const Vec3 flat = Vec3{spot.tangent.x, 0, spot.tangent.z}.normalized();
  const Vec3 along = dot(me.forward(), flat) >= 0 ? flat : -flat;
  me.setPositionAndRotation({spot.position.x, me.position().y, spot.position.z}, Quat::lookRotation(along));
  const Vec3 v = rb->velocity();
  float speed = dot(v, along);
  // At an open end the train may only move back onto the track.
  const bool outwards = (spot.segment == 0 ? -1.0f : 1.0f) * dot(flat, along) * speed > 0;
  if (spot.atEnd && outwards) speed = 0;
  rb->setVelocity(along * speed + Vec3::up() * v.y);
  rb->setAngularVelocity({});  // the line sets the heading
}

}  // namespace ravo
