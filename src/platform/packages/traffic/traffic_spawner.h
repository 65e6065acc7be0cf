// TrafficSpawner: the traffic package's one spawner per scene.
//
// Keeps `numberOfVehicles` traffic cars near the object tagged "Player" (0: none). Cars are
// copies of the `vehicles` templates, untagged, on the "Traffic" layer, with their physics body
// kinematic and everything but body, solid colliders and looks switched off (their trigger
// volumes too, here and below: nobody boards a car the spawner drives): the spawner drives them
// along its lanes (set from code by whoever lays out the roads). Kinematic cars are solid to
// the player's vehicle, which stops against them as against a wall; a car the player touches
// stands still while touched, so it never shoves the player.
//
// Driving: each car cruises, slows for bends and junctions, and keeps `gap` (bumper to bumper,
// more at speed) behind whatever lies in the band it sweeps ahead: any traffic car on any lane,
// or the player's vehicle. Where lanes cross or merge (found from their shapes) a car about to
// enter waits at the junction's edge while a car with the right of way is in or coming up to
// it: the right of way goes to the car already in the junction, else to the car that came up
// to its junction first, so no ring of cars can wait for each other. Junctions are where cars
// choose their way: at a crossing or merge with a lane heading at most 100 degrees away, a car
// goes on along that lane now and then (mostly near the end of its own), when the place is
// clear of other cars by its length; it turns to the new way smoothly. A car that has stood for
// `giveUpAfter` seconds out of the player's sight, not held up by the player, is taken away.
//
// At the end of its lane a car goes on along a lane passing close by (waiting there for room);
// where none does, or the car is too long to turn, it is removed once its front gets there.
// Cars farther than `keepRadius` from the player are removed too; new ones appear on lanes
// between `minSpawnDistance` and `keepRadius` away, in front of the player, clear of other cars
// and of junctions. Fewer wanted: the farthest go at once.
// A car taken away is parked, not destroyed: its object is switched off (not drawn, not in the
// physics world, not counted by liveVehicles) and stays a child of the spawner until a new car
// of its template is wanted, which takes it instead of copying the template again (at most
// `numberOfVehicles` are parked; the rest are destroyed).
// Units: metres, seconds.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/packages/traffic/traffic_junctions.h"
#include "platform/packages/traffic/traffic_lane.h"

namespace ravo {

class RigidBody;

class TrafficSpawner : public Component {
 public:
  int numberOfVehicles = 10;          // cars to keep near the player, >= 0
  std::vector<TemplateRef> vehicles;  // templates the cars are copied from (none: no traffic)
  float cruiseSpeed = 11;             // m/s on a straight
  float bendSpeed = 4;                // m/s through a right-angle bend
  float junctionSpeed = 6;            // m/s through a junction
  float gap = 4;                      // m, bumper to bumper, to what is ahead when standing
  float keepRadius = 220;             // m from the player
  float minSpawnDistance = 70;        // m from the player
  float rideHeight = 0.7f;            // m, car origin above the lane
  float giveUpAfter = 20;             // s standing before an unseen car is taken away

  void setNumberOfVehicles(int count);  // negative counts as 0
  void setLanes(std::vector<TrafficLane> lanes);  // removes the cars on the old ones
  int liveVehicles() const { return static_cast<int>(cars_.size()); }

  static void describe(TypeBuilder<TrafficSpawner>& t);

 protected:
  void onFrame() override;
  void onPhysicsStep() override;
  void onDestroyed() override;

 private:
  struct Car {
    Ref<Object> body;
    Ref<RigidBody> rigidBody;  // on the body, moved kinematically; none: the object is placed
    size_t lane = 0;
    float distance = 0;     // m along the lane
    float speed = 0;        // m/s
    float halfLength = 2, halfWidth = 0.9f;  // m, from its collider
    size_t kind = 0;        // index of its template in `vehicles`
    uint64_t serial = 0;    // order of creation
    int junction = -1;      // index of the junction of its lane it is in or coming up to
    double cameAt = 0;      // game time it came up to that junction (or was made)
    float stoodFor = 0;     // s standing
    bool heldByPlayer = false;  // what stops it is the player, or a car the player holds up
    Vec3 facing{0, 0, 1};   // flat unit vector it points along, turned smoothly toward its lane's
    Vec3 shift{};           // m it is drawn off its lane, dying away, after moving onto another
    Vec3 onLane;            // its lane's point at `distance`, kept with them
    bool turns = false;     // short enough to turn (canTurn), from its size
    bool placed = false;    // placedTurn worked out, from placedFacing
    Vec3 placedFacing;
    Quat placedTurn;
  };
  struct Limit {
    float room = kNotInTheWay;  // m it may still move
    int by = -1;                // car index that sets it; -2 the player
  };

  void removeCars(const Vec3& player);
  void trySpawn(const Vec3& player, const Vec3& heading);
  Object* make(size_t kind, const Vec3& at);  // a parked car of that template, or a new copy
  void park(const Car& car);
  bool spawnClear(const Footprint& at, size_t lane, float distance) const;
  Footprint footprint(const Car& car) const;
  Limit limit(size_t index, const Footprint* player) const;
  bool inWayOf(size_t index, size_t other, float look) const;  // car `index` lies in the band `other` sweeps
  float yieldRoom(const Car& car) const;    // m to the junction's edge when it must wait there
  bool goesFirst(const Car& a, const Car& b) const;
  void updateJunction(Car& car, double now);
  float targetSpeed(const Car& car, float room) const;
  void drive(Car& car, const Limit& limit, float dt);
  void takeExits(Car& car, float from);  // passing exits of its lane since `from`: maybe turn
  void turnOnto(Car& car, size_t lane, float distance);
  bool canTurn(const Car& car) const;
  bool leadsOn(size_t lane) const;       // its end leads onto other lanes
  bool roomToTurn(const Car& car, const Vec3& at, size_t lane, float distance) const;
  void place(Car& car);

  std::vector<TrafficLane> lanes_;
  std::vector<std::vector<Junction>> junctions_;  // per lane
  std::vector<std::vector<LaneExit>> exits_;      // per lane
  std::vector<Car> cars_;
  std::vector<Footprint> prints_;  // per car, at the start of the step
  std::vector<Limit> limits_;      // per car, this step
  float longest_ = 0;              // m, the greatest half length in prints_
  std::vector<Footprint> sizes_;   // per template, once one was made (half length 0: not yet)
  std::vector<std::vector<Ref<Object>>> parked_;  // per template, switched-off cars to reuse
  uint64_t spawnedCount_ = 0;      // for naming and the order of creation
};

}  // namespace ravo
