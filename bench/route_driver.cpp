#include "route_driver.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "flow/city_world.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/packages/vehicles/vehicle_controller.h"

namespace ravo::bench {

namespace {

constexpr float kLaneOffset = 2.5f;  // m right of a street's or road's centre line
constexpr float kLookHeights[] = {0.3f, 0.8f};     // m above the car's origin
constexpr float kLookAcross[] = {-0.8f, 0, 0.8f};  // m right of its centre line

float headingOf(const Vec3& v) { return std::atan2(v.x, v.z) * kRadToDeg; }  // degrees, right positive

float wrapped(float degrees) {
  while (degrees > 180) degrees -= 360;
  while (degrees < -180) degrees += 360;
  return degrees;
}

std::string where(const Vec3& p) {
  std::ostringstream out;
  out << "(" << p.x << ", " << p.y << ", " << p.z << ")";
  return out.str();
}

}  // namespace

std::vector<Vec3> gameplayRoute(World& world, const Vec3& start) {
  Object* holder = world.findByPath("/World");
  const CityWorld* plan = holder ? holder->getComponent<CityWorld>() : nullptr;
  if (!plan || plan->cities.size() < 3) throw std::runtime_error("GamePlay has no /World with three cities");
  const CityPlan& first = plan->cities[0];
  const CityPlan& second = plan->cities[1];
  const CityPlan& third = plan->cities[2];
  const float pitch = plan->grid.pitch();
  const auto crossing = [&](float east, float north) { return first.center + Vec3{east * pitch, 0, north * pitch}; };
  // Up the middle street, round three blocks (four left turns), east to the side facing the second city.
  std::vector<Vec3> line = {{start.x, 0, start.z}, crossing(0, 1), crossing(-1, 1), crossing(-1, -1), crossing(1, -1),
                            crossing(1, 0)};
  const auto append = [&line](const std::vector<Vec3>& more) {
    for (const Vec3& p : more)
      if ((p - line.back()).length() > 0.5f) line.push_back(p);
  };
  append(roadLine(first, second, plan->grid));
  append({second.center});
  append(roadLine(second, third, plan->grid));
  return rightOf(line, kLaneOffset);
}

RouteDriver::RouteDriver(std::vector<Vec3> route, Object& car, VehicleController& controller, BodyId body)
    : route_(std::move(route)), car_(car), controller_(controller), body_(body) {}

// The nearest point of the route a little behind to well ahead of where the car was: the route
// crosses itself in the first city.
void RouteDriver::track(const Vec3& position) {
  const Vec3 flat{position.x, 0, position.z};
  float best = progress_, bestApart = 1e30f;
  for (float s = std::max(0.0f, progress_ - 2); s <= progress_ + 30; s += 0.25f) {
    const Vec3 p = route_.pointAt(s);
    const float apart = (Vec3{p.x, 0, p.z} - flat).length();
    if (apart < bestApart) {
      bestApart = apart;
      best = s;
    }
  }
  progress_ = best;
  apart_ = bestApart;
}

float RouteDriver::wantedSpeed(const PhysicsWorld& physics, float speed) {
  float wanted = cruise;
  const TrafficLane::Bend bend = route_.nextBend(progress_, 0, 10 + 2 * std::max(speed, 0.0f));
  if (bend.degrees > 20) wanted = std::min(wanted, 5 + 0.4f * bend.distance);
  // Whatever body stands ahead (a traffic car, a walker): stop 7 m short of it.
  obstacle_ = bodyAhead(physics);
  if (obstacle_ < 1e9f) wanted = std::min(wanted, std::max(0.0f, (obstacle_ - 7) * 0.6f));
  return wanted;
}

// Metres to the nearest body ahead, looked for as a driver does across the car's whole width
// and low as well as high: one ray at the bonnet's height passes over a low car crossing ahead.
float RouteDriver::bodyAhead(const PhysicsWorld& physics) const {
  const Vec3 forward = car_.forward();
  const Vec3 ahead = Vec3{forward.x, 0, forward.z}.normalized();
  const Vec3 side{ahead.z, 0, -ahead.x};
  const BodyId own[] = {body_};
  QueryFilter filter;
  filter.ignoreBodies = own;
  float nearest = 1e9f;
  for (const float height : kLookHeights)
    for (const float across : kLookAcross) {
      const auto hit = physics.raycast(car_.position() + Vec3{0, height, 0} + side * across, ahead, 30, filter);
      if (hit && hit->body.isValid()) nearest = std::min(nearest, hit->distance);
    }
  return nearest;
}

void RouteDriver::drive(Input& input, const PhysicsWorld& physics, float dt) {
  clock_ += dt;
  const Vec3 position = car_.position();
  track(position);
  const float speed = controller_.forwardSpeed();
  if (apart_ > leftRouteAt) {
    throw std::runtime_error("the player's car left the route: " + std::to_string(apart_) + " m from it at " +
                             where(position) + ", " + std::to_string(progress_) + " m along");
  }
  if (progress_ > route_.length() - 40) throw std::runtime_error("the player's car came to the end of the route");
  if (clock_ - checkAt_ >= stuckAfter) {
    if (progress_ - checkProgress_ < 10) {
      throw std::runtime_error("the player's car is stuck at " + where(position) + " (" + std::to_string(progress_) +
                               " m along the route, " + std::to_string(speed) + " m/s) after " +
                               std::to_string(clock_) + " s");
    }
    checkAt_ = clock_;
    checkProgress_ = progress_;
  }
  const Vec3 target = route_.pointAt(progress_ + 5 + 0.5f * std::max(speed, 0.0f));
  float steer = std::clamp(wrapped(headingOf(target - position) - headingOf(car_.forward())) / 25, -1.0f, 1.0f);
  const float wanted = wantedSpeed(physics, speed);
  float vertical = std::clamp((wanted - speed) * 0.5f, -1.0f, 1.0f);
  if (vertical < 0 && speed - wanted < 1.5f) vertical = 0;  // coast unless well too fast
  if (speed < 0.1f && wanted < 0.5f) vertical = 0;          // waiting: no reverse
  // Standing nose to nose, or pressing on without moving (against something it did not see
  // coming, such as a car that crossed its nose): a traffic car the player touches stands still
  // while touched, so the two would wait for each other for good.
  blocked_ = speed < 0.3f && (obstacle_ < 3 || vertical > 0) ? blocked_ + dt : 0;
  if (blocked_ > 4) {  // back off a little
    reversing_ = 1.5f;
    blocked_ = 0;
  }
  if (reversing_ > 0) {
    reversing_ -= dt;
    vertical = -0.5f;
    steer = 0;
  }
  input.holdAxis("Horizontal", steer);
  input.holdAxis("Vertical", vertical);
}

}  // namespace ravo::bench
