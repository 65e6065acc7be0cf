// TrafficSpawner: the traffic package's one spawner per scene.
//
// Keeps `numberOfVehicles` simple traffic cars near the object tagged "Player" (0: none). Cars
// are copies of the `vehicles` templates, untagged, on the "Traffic" layer, with their physics
// body kinematic and their vehicle controller off: the spawner drives them along its lanes
// (set from code by whoever lays out the roads). Each car cruises, slows for bends ahead, and
// keeps `gap` to the car ahead on its lane and to anything in its way: the player's vehicle, or
// a car crossing its lane at a junction (cars do not otherwise take turns at junctions). Cars
// farther than `keepRadius` from the player, or at the end of their lane, are removed; new ones
// appear on lanes at least `minSpawnDistance` away, in front of the player.
// Units: metres, seconds.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/packages/traffic_lane.h"

namespace ravo {

class TrafficSpawner : public Component {
 public:
  int numberOfVehicles = 10;          // cars to keep near the player, >= 0
  std::vector<TemplateRef> vehicles;  // templates the cars are copied from (none: no traffic)
  float cruiseSpeed = 11;             // m/s on a straight
  float bendSpeed = 4;                // m/s through a right-angle bend
  float gap = 10;                     // m, centre to centre, to what is ahead
  float keepRadius = 220;             // m from the player
  float minSpawnDistance = 70;        // m from the player
  float rideHeight = 0.7f;            // m, car origin above the lane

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
    size_t lane = 0;
    float distance = 0;  // m along the lane
    float speed = 0;     // m/s
  };

  void removeFarCars(const Vec3& player);
  void trySpawn(const Vec3& player, const Vec3& heading);
  bool laneClear(size_t lane, float distance) const;
  float room(const Car& car, const Vec3& player) const;  // m it may still move before the gap
  float pathTo(const Car& car, const Vec3& point) const;  // m ahead along its heading, 1e30 if not in its way
  float targetSpeed(const Car& car, float room) const;
  void place(const Car& car);

  std::vector<TrafficLane> lanes_;
  std::vector<Car> cars_;
  int spawnedCount_ = 0;  // for naming
};

}  // namespace ravo
