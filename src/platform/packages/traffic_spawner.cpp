#include "platform/packages/traffic_spawner.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/packages/vehicle_controller.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/render.h"

namespace ravo {

namespace {

constexpr int kSpawnTriesPerFrame = 6;
constexpr float kAcceleration = 2.5f;  // m/s^2
constexpr float kBraking = 7;          // m/s^2
constexpr float kLookAhead = 40;       // m, how far ahead bends are seen
constexpr float kBendLength = 5;       // m past a bend still driven at the bend's speed
constexpr float kSteerAhead = 3;       // m, the car faces the lane this far ahead
constexpr float kLaneHalfWidth = 2;    // m, the player counts as in the lane within this

float flatDistance(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, 0, a.z - b.z}.length(); }

// How far ahead along the unit direction `along` from `here` a point lies when it is in the lane
// (within kLaneHalfWidth of the line); very far when it is behind or beside.
float inPath(const Vec3& here, const Vec3& along, const Vec3& point) {
  const Vec3 to = point - here;
  const float ahead = to.x * along.x + to.z * along.z;
  const float aside = std::fabs(to.x * along.z - to.z * along.x);
  return ahead > 0 && aside < kLaneHalfWidth ? ahead : 1e30f;
}

// Highest speed from which the car can still slow to `limit` within `distance`.
float speedBefore(float limit, float distance) { return std::sqrt(limit * limit + 2 * kBraking * std::max(0.0f, distance)); }

}  // namespace

void TrafficSpawner::setNumberOfVehicles(int count) { numberOfVehicles = std::max(0, count); }

void TrafficSpawner::setLanes(std::vector<TrafficLane> lanes) {
  for (const Car& c : cars_)  // they drive on the old lanes
    if (c.body) world().destroy(c.body.get());
  cars_.clear();
  lanes_ = std::move(lanes);
}

void TrafficSpawner::onFrame() {
  Object* player = world().findWithTag("Player");
  if (!player) return;
  removeFarCars(player->position());
  for (int i = 0; i < kSpawnTriesPerFrame && liveVehicles() < numberOfVehicles; ++i)
    trySpawn(player->position(), player->rotation() * Vec3{0, 0, 1});
}

void TrafficSpawner::removeFarCars(const Vec3& player) {
  const auto gone = [&](const Car& c) {
    const bool drop = !c.body || flatDistance(c.body->position(), player) > keepRadius ||
                      c.distance >= lanes_[c.lane].length();
    if (drop && c.body) world().destroy(c.body.get());
    return drop;
  };
  cars_.erase(std::remove_if(cars_.begin(), cars_.end(), gone), cars_.end());
  while (liveVehicles() > numberOfVehicles) {  // fewer wanted: the farthest go first
    auto far = std::max_element(cars_.begin(), cars_.end(), [&](const Car& a, const Car& b) {
      return flatDistance(a.body->position(), player) < flatDistance(b.body->position(), player);
    });
    world().destroy(far->body.get());
    cars_.erase(far);
  }
}

void TrafficSpawner::trySpawn(const Vec3& player, const Vec3& heading) {
  if (lanes_.empty() || vehicles.empty()) return;
  const size_t lane = static_cast<size_t>(world().randomRange(0, static_cast<int>(lanes_.size())));
  if (lanes_[lane].distanceToPoint(player) > keepRadius) return;
  const float distance = world().randomRange(0.0f, lanes_[lane].length() * 0.9f);
  const Vec3 at = lanes_[lane].pointAt(distance);
  const float away = flatDistance(at, player);
  const bool ahead = (at.x - player.x) * heading.x + (at.z - player.z) * heading.z > 0;
  if (away < minSpawnDistance || away > keepRadius || !ahead || !laneClear(lane, distance)) return;
  const TemplateRef& kind = vehicles[static_cast<size_t>(world().randomRange(0, static_cast<int>(vehicles.size())))];
  Object* body = world().instantiate(kind, at, Quat::identity(), &object());
  if (!body) return;
  body->setName("TrafficCar" + std::to_string(++spawnedCount_));
  body->setTag("Untagged");
  if (const int layer = world().project().layerIndex("Traffic"); layer >= 0) body->setLayer(layer);
  if (auto* rb = body->getComponent<RigidBody>()) rb->isKinematic = true;
  // The copy is scenery the spawner moves: only its body, shapes and looks stay switched on, not
  // what a player's vehicle carries (controls, readouts, camera settings, sound loops).
  for (const auto& c : body->components())
    if (!dynamic_cast<RigidBody*>(c.get()) && !dynamic_cast<Collider*>(c.get()) && !dynamic_cast<MeshRenderer*>(c.get()))
      c->setEnabled(false);
  cars_.push_back({body, lane, distance, 0});
  place(cars_.back());
}

bool TrafficSpawner::laneClear(size_t lane, float distance) const {
  return std::none_of(cars_.begin(), cars_.end(),
                      [&](const Car& c) { return c.lane == lane && std::fabs(c.distance - distance) < 2 * gap; });
}

float TrafficSpawner::pathTo(const Car& car, const Vec3& point) const {
  const TrafficLane& lane = lanes_[car.lane];
  const Vec3 here = lane.pointAt(car.distance);
  return inPath(here, lane.pointAt(car.distance + 1) - here, point);
}

float TrafficSpawner::room(const Car& car, const Vec3& player) const {
  float ahead = pathTo(car, player);
  for (const Car& other : cars_) {
    if (&other == &car || !other.body) continue;
    const bool sameLane = other.lane == car.lane;
    if (sameLane && other.distance > car.distance) ahead = std::min(ahead, other.distance - car.distance);
    if (sameLane) continue;
    // A car crossing its way: wait for it, unless the two wait for each other at a junction,
    // when the one made first goes (else both would stand there for good).
    const float toOther = pathTo(car, other.body->position());
    const bool mutual = toOther < 1e29f && pathTo(other, car.body->position()) < 1e29f;
    if (!mutual || &other < &car) ahead = std::min(ahead, toOther);
  }
  return std::max(0.0f, ahead - gap);
}

float TrafficSpawner::targetSpeed(const Car& car, float free) const {
  const TrafficLane::Bend bend = lanes_[car.lane].nextBend(car.distance, kBendLength, kLookAhead);
  const float sharpness = std::min(bend.degrees / 90.0f, 1.0f);
  const float forBend = speedBefore(cruiseSpeed + (bendSpeed - cruiseSpeed) * sharpness, bend.distance);
  return std::min({cruiseSpeed, forBend, speedBefore(0, free)});
}

void TrafficSpawner::onPhysicsStep() {
  Object* player = world().findWithTag("Player");
  const Vec3 playerAt = player ? player->position() : Vec3{1e30f, 0, 1e30f};
  const float dt = world().clock().deltaTime;
  for (Car& car : cars_) {
    if (!car.body) continue;
    const float free = room(car, playerAt);
    const float want = targetSpeed(car, free);
    car.speed = want > car.speed ? std::min(want, car.speed + kAcceleration * dt) : std::max(want, car.speed - kBraking * dt);
    car.distance += std::min(car.speed * dt, free);  // never into the gap
    place(car);
  }
}

void TrafficSpawner::place(const Car& car) {
  const TrafficLane& lane = lanes_[car.lane];
  const Vec3 at = lane.pointAt(car.distance) + Vec3{0, rideHeight, 0};
  const Vec3 facing = lane.pointAt(car.distance + kSteerAhead) - lane.pointAt(car.distance);
  const Quat turn = Quat::fromEuler({0, std::atan2(facing.x, facing.z) * kRadToDeg, 0});
  if (auto* rb = car.body->getComponent<RigidBody>()) {
    rb->movePosition(at);
    rb->moveRotation(turn);
    return;
  }
  car.body->setPositionAndRotation(at, turn);
}

void TrafficSpawner::onDestroyed() { cars_.clear(); }

void TrafficSpawner::describe(TypeBuilder<TrafficSpawner>& t) {
  t.field("numberOfVehicles", &TrafficSpawner::numberOfVehicles, "vehicles");
  t.field("vehicles", &TrafficSpawner::vehicles);
  t.field("cruiseSpeed", &TrafficSpawner::cruiseSpeed, "m/s");
  t.field("bendSpeed", &TrafficSpawner::bendSpeed, "m/s");
  t.field("gap", &TrafficSpawner::gap, "m");
  t.field("keepRadius", &TrafficSpawner::keepRadius, "m");
  t.field("minSpawnDistance", &TrafficSpawner::minSpawnDistance, "m");
  t.field("rideHeight", &TrafficSpawner::rideHeight, "m");
}

}  // namespace ravo
