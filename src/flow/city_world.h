// CityWorld: builds the game's cities and the roads between them when its scene loads.
//
// The scene holds only the compact description (street grid, cities, road links); the pieces
// come from city_layout.h and are made as children of this object: static MeshRenderers and,
// for solid pieces, BoxColliders. Each city's finish object is moved onto its middle crossing.
// The street and road lanes go to the traffic spawner `traffic`, when set.
// A road link naming a city that does not exist is skipped (logged).
#pragma once

#include <vector>

#include "flow/city_layout.h"
#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/packages/traffic_spawner.h"

namespace ravo {

class CityWorld : public Component {
 public:
  StreetGrid grid;
  std::vector<CityPlan> cities;
  std::vector<RoadLink> roads;
  Ref<TrafficSpawner> traffic;  // receives the lanes

  static void describe(TypeBuilder<CityWorld>& t);

 protected:
  void onCreated() override;

 private:
  void build(const std::vector<WorldPiece>& pieces, Object& parent);
  bool joinsTwoCities(const RoadLink& link) const;
  std::vector<RoadLink> validRoads() const;  // the links that join two cities
  std::vector<TrafficLane> lanes(const std::vector<RoadLink>& links) const;
};

}  // namespace ravo
