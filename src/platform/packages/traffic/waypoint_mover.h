// WaypointMover: walks its object along a route of points while it is enabled.
//
// The route is a list of objects (their world positions, read as the walk reaches them) or
// points; the mover walks at `speed` on the ground plane of each leg, turning its object to face
// the way at `turnSpeed`, and waits `pause` seconds at each point. At the end it loops back to the
// first point, or stops (`loop` false). Disabled, it stops where it is; enabled again, it carries
// on to the point it was heading for. isMoving() is true while it walks.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class WaypointMover : public Component {
 public:
  std::vector<Ref<Object>> route;  // waypoint objects, in order
  std::vector<Vec3> points;        // or world points, used when route is empty
  float speed = 1.4f;              // m/s (a walking person)
  float turnSpeed = 360;           // degrees per second
  float pause = 0;                 // s at each point
  bool loop = true;
  bool followGround = false;       // keep the object's own height instead of the points'

  bool isMoving() const { return moving_; }
  int target() const { return target_; }  // index of the point it is heading for

  static void describe(TypeBuilder<WaypointMover>& t);

 protected:
  void onFrame() override;
  void onDisabled() override;

 private:
  int pointCount() const;
  Vec3 point(int i) const;

  int target_ = 0;
  float waited_ = 0;
  bool moving_ = false;
  bool finished_ = false;
};

}  // namespace ravo
