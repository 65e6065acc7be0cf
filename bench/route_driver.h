// RouteDriver: drives the player's car of a headless game along a route by the inputs a player
// uses (the "Horizontal" and "Vertical" axes, as keys or the on-screen buttons give them), for
// the benchmarks that time the game while it is really played.
//
// The route is a line of points on the ground (the right-hand lane). Each frame, before the
// frame runs, drive() looks at the car: it steers towards a point ahead on the route, keeps a
// cruising speed, slows for bends and for whatever stands in its way (a ray ahead), and backs
// off a little when it has stood nose to nose with something for a while. It throws when the car
// is stuck (no headway along the route for `stuckAfter` seconds) or has left the route.
// Units: metres, seconds, m/s.
#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/packages/traffic/traffic_lane.h"
#include "platform/physics/physics_world.h"

namespace ravo {
class Input;
class Object;
class VehicleController;
class World;
}  // namespace ravo

namespace ravo::bench {

// The benchmarks' route through "GamePlay": from the player's start in the first city, round
// the blocks north and west of its middle crossing, out of its east side and along the country
// road to the second city, through it and on along the road to the third. Right-hand lane.
std::vector<Vec3> gameplayRoute(World& world, const Vec3& start);

class RouteDriver {
 public:
  float cruise = 12;       // m/s on a straight
  float stuckAfter = 15;   // s without 10 m of headway
  float leftRouteAt = 15;  // m from the route

  RouteDriver(std::vector<Vec3> route, Object& car, VehicleController& controller, BodyId body);

  void drive(Input& input, const PhysicsWorld& physics, float dt);  // throws std::runtime_error

  float progress() const { return progress_; }  // m along the route
  float routeLength() const { return route_.length(); }
  float apart() const { return apart_; }        // m from the route at the last look

 private:
  void track(const Vec3& position);
  float wantedSpeed(const PhysicsWorld& physics, float speed);
  float bodyAhead(const PhysicsWorld& physics) const;

  TrafficLane route_;
  Object& car_;
  VehicleController& controller_;
  BodyId body_;
  float progress_ = 0, apart_ = 0;
  float clock_ = 0;                 // s driven
  float checkAt_ = 0, checkProgress_ = 0;
  float blocked_ = 0, reversing_ = 0;  // s nose to nose, s left backing off
  float obstacle_ = 1e9f;           // m to what is ahead
};

}  // namespace ravo::bench
