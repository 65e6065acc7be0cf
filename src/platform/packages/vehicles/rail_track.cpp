#include "platform/packages/vehicles/rail_track.h"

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

RailTrack::Spot RailTrack::nearest(const Vec3& p) const {
  // Called every physics step on tracks of hundreds of points: squared distances, and the
  // tangent worked out for the winner only.
  Spot best;
  Vec3 bestAlong{};
  float bestDistance2 = std::numeric_limits<float>::max();
  const int n = static_cast<int>(points.size());
  for (int i = 0; i < segmentCount(); ++i) {
    const Vec3 a = points[static_cast<size_t>(i)], b = points[static_cast<size_t>((i + 1) % n)];
    const Vec3 ab = b - a;
    const float length2 = ab.lengthSquared();
    if (length2 < 1e-8f) continue;
    const float t = std::clamp(dot(p - a, ab) / length2, 0.0f, 1.0f);
    const Vec3 q = a + ab * t;
    const float d2 = (p - q).lengthSquared();
    if (d2 < bestDistance2) {
      bestDistance2 = d2;
      bestAlong = ab;
      best = {q, {}, i, !closed && ((i == 0 && t == 0) || (i == segmentCount() - 1 && t == 1))};
    }
  }
  best.tangent = bestAlong.normalized();
  return best;
}

void RailFollower::describe(TypeBuilder<RailFollower>& t) { t.field("track", &RailFollower::track); }

void RailFollower::onPhysicsStep() {
  auto* rb = object().getComponent<RigidBody>();
  if (!track || track->segmentCount() == 0 || !rb) return;
  Object& me = object();
  const RailTrack::Spot spot = track->nearest(me.position());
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
