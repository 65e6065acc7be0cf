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
  Spot nearest(const Vec3& p) const;  // the track point nearest to p (the track needs 2 points)
  int segmentCount() const;

  static void describe(TypeBuilder<RailTrack>& t);
};

class RailFollower : public Component {
 public:
  Ref<RailTrack> track;

  static void describe(TypeBuilder<RailFollower>& t);

 protected:
  void onPhysicsStep() override;
};

}  // namespace ravo
