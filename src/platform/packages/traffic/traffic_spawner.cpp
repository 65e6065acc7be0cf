#include "platform/packages/traffic/traffic_spawner.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/world.h"
#include "platform/physics/collider_components.h"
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
constexpr float kSideMargin = 0.3f;    // m each side of the band a car sweeps
constexpr float kTouch = 0.15f;        // m: footprints this close count as touching
constexpr float kClearance = 3;        // m between lane centre lines below which cars on them touch
constexpr float kJoinJunctions = 14;   // m: conflicts closer than this are one junction
constexpr float kApproach = 25;        // m before a junction a car takes part in its right of way
constexpr float kStopShort = 0.5f;     // m short of a junction's edge a waiting car stops
constexpr float kStanding = 0.1f;      // m/s below which a car stands
constexpr float kMaxTurn = 100;        // degrees between two lanes a car may turn through
constexpr float kMinRun = 30;          // m a lane must go on for a car to turn onto it
constexpr float kTurnChance = 0.3f;    // of taking an exit passed
constexpr float kEndTurnChance = 0.7f; // of taking an exit within kNearEnd of its lane's end
constexpr float kNearEnd = 15;         // m
constexpr float kTurnRate = 150;       // degrees per second the car turns to its way
constexpr float kShiftFade = 0.5f;     // s in which a shift off the lane falls to a third
constexpr float kShiftGone = 0.001f;   // m of shift left that is dropped
constexpr float kEndReach = 4;         // m from a lane's end to the lanes it leads onto

float flatDistance(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, 0, a.z - b.z}.length(); }

// Highest speed from which the car can still slow to `limit` within `distance`.
float speedBefore(float limit, float distance) { return std::sqrt(limit * limit + 2 * kBraking * std::max(0.0f, distance)); }

// What an object covers: its box collider turned with it, else a person's size.
Footprint footprintOf(const Object& o) {
  Footprint f;
  const Vec3 ahead = o.rotation() * Vec3{0, 0, 1};
  f.forward = Vec3{ahead.x, 0, ahead.z}.normalized();
  if (f.forward.lengthSquared() == 0) f.forward = {0, 0, 1};
  f.center = o.position();
  if (const auto* box = o.getComponent<BoxCollider>()) {
    const Vec3 scale = o.lossyScale();
    f.center = o.position() + o.rotation() * Vec3{box->center.x * scale.x, 0, box->center.z * scale.z};
    f.halfLength = box->size.z * std::fabs(scale.z) / 2;
    f.halfWidth = box->size.x * std::fabs(scale.x) / 2;
  }
  return f;
}

// Whether two footprints surely do not overlap when widened by `margin`, from their centres'
// distance: overlapping, each lies within its length and width (and the margins), along and
// across the other's axes, of it; half as much again spares the rounding.
bool apart(const Footprint& a, const Footprint& b, float margin) {
  const float reach = 1.5f * (a.halfLength + a.halfWidth + b.halfLength + b.halfWidth + 2 * margin);
  const float dx = b.center.x - a.center.x, dz = b.center.z - a.center.z;
  return dx * dx + dz * dz > reach * reach;
}

// `from` turned toward `to` (flat unit vectors) by at most `maxDegrees`.
Vec3 turnToward(const Vec3& from, const Vec3& to, float maxDegrees) {
  const float angle = std::atan2(from.x * to.z - from.z * to.x, from.x * to.x + from.z * to.z);
  const float step = std::clamp(angle, -maxDegrees * kDegToRad, maxDegrees * kDegToRad);
  const float c = std::cos(step), s = std::sin(step);
  return Vec3{from.x * c - from.z * s, 0, from.x * s + from.z * c}.normalized();
}

}  // namespace

void TrafficSpawner::setNumberOfVehicles(int count) { numberOfVehicles = std::max(0, count); }

void TrafficSpawner::setLanes(std::vector<TrafficLane> lanes) {
  for (const Car& c : cars_) park(c);  // they drive on the old lanes
  cars_.clear();
  lanes_ = std::move(lanes);
  junctions_ = findJunctions(lanes_, kClearance, kJoinJunctions);
  exits_ = findExits(lanes_, junctions_, kMaxTurn, kMinRun, kEndReach);
}

void TrafficSpawner::onFrame() {
  Object* player = world().findWithTag("Player");
  if (!player) return;
  const Vec3 at = player->position();
  removeCars(at);
  if (liveVehicles() >= numberOfVehicles) return;
  const Vec3 heading = player->rotation() * Vec3{0, 0, 1};  // spawning does not move the player
  for (int i = 0; i < kSpawnTriesPerFrame && liveVehicles() < numberOfVehicles; ++i) trySpawn(at, heading);
}

void TrafficSpawner::removeCars(const Vec3& player) {
  const auto gone = [&](const Car& c) {
    const float away = c.body ? flatDistance(c.body->position(), player) : 0;
    const bool far = c.body && away > keepRadius;
    const bool unseenAndStuck = c.body && c.stoodFor > giveUpAfter && !c.heldByPlayer && away > minSpawnDistance;
    const bool atEnd = c.distance + c.halfLength >= lanes_[c.lane].length() && !(leadsOn(c.lane) && c.turns);
    const bool drop = !c.body || far || unseenAndStuck || atEnd;
    if (drop) park(c);
    return drop;
  };
  cars_.erase(std::remove_if(cars_.begin(), cars_.end(), gone), cars_.end());
  while (liveVehicles() > numberOfVehicles) {  // fewer wanted: the farthest go first
    auto far = std::max_element(cars_.begin(), cars_.end(), [&](const Car& a, const Car& b) {
      return flatDistance(a.body->position(), player) < flatDistance(b.body->position(), player);
    });
    park(*far);
    cars_.erase(far);
  }
}

void TrafficSpawner::park(const Car& car) {
  Object* body = car.body.get();
  if (!body) return;
  size_t parked = 0;
  for (const auto& kind : parked_) parked += kind.size();
  if (car.kind >= parked_.size() || static_cast<int>(parked) >= numberOfVehicles) {
    world().destroy(body);
    return;
  }
  body->setActive(false);
  parked_[car.kind].push_back(body);
}

Object* TrafficSpawner::make(size_t kind, const Vec3& at) {
  if (parked_.size() < vehicles.size()) parked_.resize(vehicles.size());
  std::vector<Ref<Object>>& shelf = parked_[kind];
  while (!shelf.empty()) {
    Object* body = shelf.back().get();
    shelf.pop_back();
    if (!body || body->isDestroyed()) continue;
    body->setPositionAndRotation(at, Quat::identity());
    body->setActive(true);
    return body;
  }
  Object* body = world().instantiate(vehicles[kind], at, Quat::identity(), &object());
  if (!body) return nullptr;
  body->setTag("Untagged");
  if (const int layer = world().project().layerIndex("Traffic"); layer >= 0) body->setLayer(layer);
  if (auto* rb = body->getComponent<RigidBody>()) rb->isKinematic = true;
  // The copy is scenery the spawner moves: only its body, shapes and looks stay switched on, not
  // what a player's vehicle carries (controls, readouts, camera settings, sound loops).
  for (const auto& c : body->components())
    if (!dynamic_cast<RigidBody*>(c.get()) && !dynamic_cast<Collider*>(c.get()) && !dynamic_cast<MeshRenderer*>(c.get()))
      c->setEnabled(false);
  // Nor its trigger volumes (a boarding volume by the door): a car the spawner drives is not
  // boarded, and a volume carried along the road would meet each road piece and terrain tile it
  // passes in every physics step, to tell nobody.
  for (Collider* c : body->getComponentsInChildren<Collider>(true))
    if (c->isTrigger) c->setEnabled(false);
  return body;
}

void TrafficSpawner::trySpawn(const Vec3& player, const Vec3& heading) {
  if (lanes_.empty() || vehicles.empty()) return;
  const size_t lane = static_cast<size_t>(world().randomRange(0, static_cast<int>(lanes_.size())));
  if (lanes_[lane].distanceToPoint(player) > keepRadius) return;
  const float distance = world().randomRange(0.0f, lanes_[lane].length() * 0.9f);
  const Vec3 at = lanes_[lane].pointAt(distance);
  const float away = flatDistance(at, player);
  const bool ahead = (at.x - player.x) * heading.x + (at.z - player.z) * heading.z > 0;
  if (away < minSpawnDistance || away > keepRadius || !ahead) return;
  const size_t kind = static_cast<size_t>(world().randomRange(0, static_cast<int>(vehicles.size())));
  Car car;
  car.lane = lane;
  car.distance = distance;
  car.onLane = at;
  car.facing = lanes_[lane].directionAt(distance);
  if (kind < sizes_.size() && sizes_[kind].halfLength > 0) {  // known size: look before making it
    car.halfLength = sizes_[kind].halfLength;
    car.halfWidth = sizes_[kind].halfWidth;
    if (!spawnClear(footprint(car), lane, distance)) return;
  }
  Object* body = make(kind, at);
  if (!body) return;
  const Footprint size = footprintOf(*body);
  if (sizes_.size() < vehicles.size()) sizes_.resize(vehicles.size(), Footprint{{}, {}, 0, 0});
  sizes_[kind] = size;
  car.body = body;
  car.kind = kind;
  car.halfLength = size.halfLength;
  car.halfWidth = size.halfWidth;
  car.turns = canTurn(car);
  if (!spawnClear(footprint(car), lane, distance)) {
    park(car);
    return;
  }
  body->setName("TrafficCar" + std::to_string(++spawnedCount_));
  car.rigidBody = body->getComponent<RigidBody>();
  car.serial = spawnedCount_;
  car.cameAt = world().clock().time;
  cars_.push_back(car);
  place(cars_.back());
}

bool TrafficSpawner::spawnClear(const Footprint& at, size_t lane, float distance) const {
  for (const Junction& j : junctions_[lane])
    if (distance + at.halfLength > j.entry - gap && distance - at.halfLength < j.exit + gap) return false;
  return std::none_of(cars_.begin(), cars_.end(), [&](const Car& c) { return overlaps(at, footprint(c), 2 * gap); });
}

Footprint TrafficSpawner::footprint(const Car& car) const {
  return {car.onLane + car.shift, car.facing, car.halfLength, car.halfWidth};
}

bool TrafficSpawner::goesFirst(const Car& a, const Car& b) const {
  return a.cameAt != b.cameAt ? a.cameAt < b.cameAt : a.serial < b.serial;
}

bool TrafficSpawner::inWayOf(size_t index, size_t other, float look) const {
  const Car& c = cars_[other];
  return lanes_[c.lane].reachBefore(c.distance, c.halfWidth, look, prints_[index], kSideMargin) < kNotInTheWay;
}

TrafficSpawner::Limit TrafficSpawner::limit(size_t index, const Footprint* player) const {
  const Car& car = cars_[index];
  const TrafficLane& lane = lanes_[car.lane];
  const float look = car.speed * car.speed / (2 * kBraking) + car.halfLength + gap + 20;
  const auto room = [&](const Footprint& thing) {
    return lane.reachBefore(car.distance, car.halfWidth, look, thing, kSideMargin) - car.halfLength - gap;
  };
  Limit out;
  const Footprint& mine = prints_[index];
  if (player && !(lane.outOfReach(car.distance, car.halfWidth, look, *player, kSideMargin) && apart(mine, *player, kTouch)))
    if (const float r = overlaps(mine, *player, kTouch) ? 0 : room(*player); r < kNotInTheWay) out = {r, -2};
  // Most cars are far off: a squared distance with room to spare passes them over before the
  // exact test below decides for the rest.
  const float within = (look + longest_ + car.halfLength) * 1.001f, within2 = within * within;
  const Footprint* prints = prints_.data();
  for (size_t i = 0, count = prints_.size(); i < count; ++i) {
    const Footprint& other = prints[i];
    const float dx = other.center.x - mine.center.x, dz = other.center.z - mine.center.z;
    if (dx * dx + dz * dz > within2 || i == index) continue;
    if (flatDistance(other.center, mine.center) > look + other.halfLength + car.halfLength) continue;
    const float r = room(other);
    // Across a junction, each in the other's way: only the one without the right of way waits
    // (head on, both do: neither could pass).
    const bool across = dot(other.forward, mine.forward) > -0.7f;
    if (r >= out.room || (across && goesFirst(car, cars_[i]) && inWayOf(index, i, look))) continue;
    out = {r, static_cast<int>(i)};
  }
  if (const float wait = yieldRoom(car); wait < out.room) out = {wait, -1};
  if (leadsOn(car.lane) && car.turns)  // it waits at the end for room to go on
    if (const float toEnd = lane.length() - car.halfLength - car.distance; toEnd < out.room) out = {toEnd, -1};
  out.room = std::max(0.0f, out.room);
  return out;
}

void TrafficSpawner::updateJunction(Car& car, double now) {
  const std::vector<Junction>& js = junctions_[car.lane];
  int next = -1;
  for (size_t j = 0; j < js.size() && next < 0; ++j)
    if (js[j].exit > car.distance - car.halfLength) next = static_cast<int>(j);
  if (next >= 0 && js[static_cast<size_t>(next)].entry - (car.distance + car.halfLength) > kApproach) next = -1;
  if (next >= 0 && next != car.junction) car.cameAt = now;
  car.junction = next;
}

float TrafficSpawner::yieldRoom(const Car& car) const {
  if (car.junction < 0) return kNotInTheWay;
  const Junction& j = junctions_[car.lane][static_cast<size_t>(car.junction)];
  const float toEdge = j.entry - (car.distance + car.halfLength);
  if (toEdge < 0) return kNotInTheWay;  // in it: drive on through
  for (const LaneConflict& c : j.conflicts)
    for (const Car& other : cars_) {
      if (other.lane != c.other) continue;
      const float front = other.distance + other.halfLength, rear = other.distance - other.halfLength;
      const float edge = c.otherAt - c.otherReach;
      const bool gone = rear > c.otherAt + c.otherReach;
      const bool near = edge - front < kApproach;
      if (!gone && near && (front > edge || goesFirst(other, car))) return toEdge - kStopShort;
    }
  return kNotInTheWay;
}

float TrafficSpawner::targetSpeed(const Car& car, float free) const {
  const TrafficLane::Bend bend = lanes_[car.lane].nextBend(car.distance, kBendLength, kLookAhead);
  const float sharpness = std::min(bend.degrees / 90.0f, 1.0f);
  float want = std::min({cruiseSpeed, speedBefore(cruiseSpeed + (bendSpeed - cruiseSpeed) * sharpness, bend.distance),
                         speedBefore(0, free)});
  if (car.junction >= 0) {
    const Junction& j = junctions_[car.lane][static_cast<size_t>(car.junction)];
    want = std::min(want, speedBefore(junctionSpeed, j.entry - (car.distance + car.halfLength)));
  }
  return want;
}

void TrafficSpawner::drive(Car& car, const Limit& limit, float dt) {
  const float want = targetSpeed(car, limit.room);
  car.speed = want > car.speed ? std::min(want, car.speed + kAcceleration * dt) : std::max(want, car.speed - kBraking * dt);
  if (limit.room <= 0) car.speed = 0;  // touching, or nose at the gap
  const float step = std::min(car.speed * dt, limit.room);  // never into the gap
  car.distance += step;
  car.onLane = lanes_[car.lane].pointAt(car.distance);
  takeExits(car, car.distance - step);
  if (car.shift.lengthSquared() > kShiftGone * kShiftGone) car.shift *= std::pow(1.0f / 3, dt / kShiftFade);
  else car.shift = {};
  const TrafficLane& lane = lanes_[car.lane];
  const Vec3 way = Vec3{lane.pointAt(car.distance + kSteerAhead) - car.onLane}.normalized();
  if (way.lengthSquared() > 0) car.facing = turnToward(car.facing, Vec3{way.x, 0, way.z}.normalized(), kTurnRate * dt);
  car.stoodFor = step < kStanding * dt ? car.stoodFor + dt : 0;
  car.heldByPlayer = limit.by == -2 || (limit.by >= 0 && cars_[static_cast<size_t>(limit.by)].heldByPlayer);
}

// Turning on the spot swings the car's corners round: a long one would reach the cars waiting
// at the junction's edges, so it goes straight on.
bool TrafficSpawner::canTurn(const Car& car) const {
  return std::hypot(car.halfLength, car.halfWidth) + kSideMargin <= kClearance + kStopShort;
}

bool TrafficSpawner::leadsOn(size_t lane) const { return !exits_[lane].empty() && exits_[lane].back().atEnd; }

void TrafficSpawner::takeExits(Car& car, float from) {
  if (!car.turns) return;
  const TrafficLane& lane = lanes_[car.lane];
  const Vec3 here = car.onLane;
  const std::vector<LaneExit>& exits = exits_[car.lane];
  // They lie in driving order: only the ones passed since `from` are looked at.
  const auto passed = std::partition_point(exits.begin(), exits.end(), [&](const LaneExit& e) { return e.at <= from; });
  for (auto it = passed; it != exits.end() && !(it->at > car.distance); ++it) {
    const LaneExit& e = *it;
    if (e.atEnd) continue;
    const float chance = lane.length() - e.at < kNearEnd ? kEndTurnChance : kTurnChance;
    const float onto = e.toAt + (car.distance - e.at);
    if (world().randomRange(0.0f, 1.0f) < chance && roomToTurn(car, here, e.to, onto)) return turnOnto(car, e.to, onto);
  }
  if (!leadsOn(car.lane) || car.distance + car.halfLength < lane.length() - 0.05f) return;
  // At the end: onto one of the lanes it leads to, picked at random, when there is room.
  const auto first = std::find_if(exits.begin(), exits.end(), [](const LaneExit& e) { return e.atEnd; });
  const size_t offset = static_cast<size_t>(first - exits.begin()), count = exits.size() - offset;
  const size_t start = static_cast<size_t>(world().randomRange(0, static_cast<int>(count)));
  for (size_t k = 0; k < count; ++k) {
    const LaneExit& e = exits[offset + (start + k) % count];
    if (roomToTurn(car, here, e.to, e.toAt)) return turnOnto(car, e.to, e.toAt);
  }
}

void TrafficSpawner::turnOnto(Car& car, size_t lane, float distance) {
  const Vec3 there = lanes_[lane].pointAt(distance);
  car.shift += car.onLane - there;
  car.onLane = there;
  car.lane = lane;
  car.distance = distance;
  // It is in the junction it turned into: it keeps its right of way there.
  car.junction = -1;
  const std::vector<Junction>& js = junctions_[lane];
  for (size_t j = 0; j < js.size(); ++j)
    if (js[j].entry <= distance && distance <= js[j].exit) car.junction = static_cast<int>(j);
}

// A car turning swings its length about where it is, and must find its gap on the new lane.
bool TrafficSpawner::roomToTurn(const Car& car, const Vec3& at, size_t lane, float distance) const {
  const Footprint swing{at, car.facing, car.halfLength + kSideMargin, car.halfLength + kSideMargin};
  const float look = car.halfLength + gap + car.speed * car.speed / (2 * kBraking);
  return std::none_of(cars_.begin(), cars_.end(), [&](const Car& other) {
    if (&other == &car) return false;
    const Footprint there = footprint(other);
    const float behind = distance - other.distance;  // coming up behind on the new lane
    const bool closing = other.lane == lane && behind >= 0 &&
                         behind < other.halfLength + car.halfLength + gap + other.speed * other.speed / (2 * kBraking);
    return closing || overlaps(swing, there, 0) || lanes_[lane].reachBefore(distance, car.halfWidth, look, there, kSideMargin) < look;
  });
}

void TrafficSpawner::onPhysicsStep() {
  Object* player = world().findWithTag("Player");
  const Footprint playerAt = player ? footprintOf(*player) : Footprint{};
  const float dt = world().clock().deltaTime;
  const double now = world().clock().time;
  prints_.clear();
  longest_ = 0;
  for (Car& car : cars_) {
    updateJunction(car, now);
    prints_.push_back(footprint(car));
    longest_ = std::max(longest_, car.halfLength);
  }
  limits_.clear();
  for (size_t i = 0; i < cars_.size(); ++i) limits_.push_back(limit(i, player ? &playerAt : nullptr));
  for (size_t i = 0; i < cars_.size(); ++i) {
    if (!cars_[i].body) continue;
    drive(cars_[i], limits_[i], dt);
    place(cars_[i]);
  }
}

void TrafficSpawner::place(Car& car) {
  const Vec3 at = car.onLane + car.shift + Vec3{0, rideHeight, 0};
  // Its heading mostly stays put from step to step: the turn is worked out again only when the
  // facing changed in any bit (a sign of zero included, which the turn's bits keep).
  if (!car.placed || std::memcmp(&car.placedFacing, &car.facing, sizeof car.facing) != 0) {
    car.placedTurn = Quat::fromEuler({0, std::atan2(car.facing.x, car.facing.z) * kRadToDeg, 0});
    car.placedFacing = car.facing;
    car.placed = true;
  }
  if (RigidBody* rb = car.rigidBody.get()) {
    rb->movePosition(at);
    rb->moveRotation(car.placedTurn);
    return;
  }
  car.body->setPositionAndRotation(at, car.placedTurn);
}

void TrafficSpawner::onDestroyed() {
  cars_.clear();
  parked_.clear();
}

void TrafficSpawner::describe(TypeBuilder<TrafficSpawner>& t) {
  t.field("numberOfVehicles", &TrafficSpawner::numberOfVehicles, "vehicles");
  t.field("vehicles", &TrafficSpawner::vehicles);
  t.field("cruiseSpeed", &TrafficSpawner::cruiseSpeed, "m/s");
  t.field("bendSpeed", &TrafficSpawner::bendSpeed, "m/s");
  t.field("junctionSpeed", &TrafficSpawner::junctionSpeed, "m/s");
  t.field("gap", &TrafficSpawner::gap, "m");
  t.field("keepRadius", &TrafficSpawner::keepRadius, "m");
  t.field("minSpawnDistance", &TrafficSpawner::minSpawnDistance, "m");
  t.field("rideHeight", &TrafficSpawner::rideHeight, "m");
  t.field("giveUpAfter", &TrafficSpawner::giveUpAfter, "s");
}

}  // namespace ravo
