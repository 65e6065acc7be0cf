// Rails: a track laid as a line of points, and the follower that keeps a train on it.
//
// RailTrack holds the track's centre line (world points, metres), open or closed into a loop.
// RailFollower, on a train's RigidBody (driven by its VehicleController like any road vehicle),
// puts the body back on the line at every physics step: over the nearest point of the track
// (its wheels keep it at its height), facing along the track, moving only along it. The train
// cannot leave the track; at an open track's ends it stops.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class RailTrack : public Component {
 public:
  std::vector<Vec3> points;  // m, world, at rail height
  bool closed = false;       // the last point joins the first

  struct Spot {
    Vec3 position;   // on the centre line
    Vec3 tangent;    // unit, towards the later points
    int segment = 0;
    bool atEnd = false;  // an open track's first or last point
  };
  // The track point nearest to p (the track needs 2 points). `near`: a segment the answer is
  // likely on or beside (a follower's last one), or -1: the answer is the same either way, only
  // found sooner, as whole stretches of track that cannot hold it are passed over.
  Spot nearest(const Vec3& p, int near = -1) const;
  int segmentCount() const;

  static void describe(TypeBuilder<RailTrack>& t);

 private:
  struct Candidate {
    float distance2;
    int segment;
    float t;  // 0..1 along it
  };
  struct Stretch {  // a ball round a run of consecutive segments
    Vec3 center;
    float radius;
  };
  void consider(int segment, const Vec3& p, Candidate& best) const;
  void consider(size_t stretch, const Vec3& p, Candidate& best) const;
  void layOut() const;  // the stretches, again whenever the points or `closed` changed

  mutable std::vector<Vec3> laidPoints_;  // the points the stretches were worked out from
  mutable bool laidClosed_ = false;
  mutable std::vector<Stretch> stretches_;
};

class RailFollower : public Component {
 public:
  Ref<RailTrack> track;

  static void describe(TypeBuilder<RailFollower>& t);

 protected:
  void onPhysicsStep() override;

 private:
  int segment_ = -1;  // of the track, where the train was put last
};

}  // namespace ravo
