// CityWorld: builds the game's world when its scene loads: the cities, the roads between them,
// the terrain with its water, the railway and its train, the people on the pavements.
//
// The scene holds only the compact description (street grid, cities, road links, terrain, water,
// railway, areas kept free); the people are copies of the `walker` and `cyclist` templates, each
// in its own shirt, carried round its pavement loop by a WaypointMover; the pieces come from
// city_layout.h, world_terrain.h and railway.h and are made as children of this object, each at
// its own world position: static MeshRenderers (the back end batches them per tile and material,
// each batch culled at the draw distance) and,
// for solid pieces, static colliders (a box, or the mesh's triangles).
// The finish gates are not part of it: the scene places them where each route ends. The railway gets a RailTrack
// (on the child "Railway"); the train's RailFollower `train` is given it and its object is set
// on the line `railway.trainAt` metres from the start, facing along it. Each area kept free gets
// an empty marker object of its name. The street and road lanes go to the traffic spawner
// `traffic`, when set. The map layer (map_layer.h) is made under a top-level object "Peta". A road link naming a city that does not exist is skipped, and terrain
// numbers it cannot be built from are replaced (both logged).
#pragma once

#include <vector>

#include "flow/city_layout.h"
#include "flow/railway.h"
#include "flow/world_terrain.h"
#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/packages/vehicles/rail_track.h"
#include "platform/packages/traffic/traffic_spawner.h"

namespace ravo {

class CityWorld : public Component {
 public:
  StreetGrid grid;
  std::vector<CityPlan> cities;
  std::vector<RoadLink> roads;
  TerrainPlan terrain;
  WaterPlan water;
  RailwayPlan railway;
  std::vector<ReservedArea> reserved;  // helipad, airfield, harbour: flat, nothing built
  Ref<TrafficSpawner> traffic;  // receives the lanes
  Ref<RailFollower> train;      // put on the railway
  TemplateRef walker{"Pedestrian"};  // each person on the pavements, carried by a WaypointMover
  TemplateRef cyclist{"Cyclist"};

  static void describe(TypeBuilder<CityWorld>& t);

 protected:
  void onCreated() override;

 private:
  void build(const std::vector<WorldPiece>& pieces, Object& parent);
  bool joinsTwoCities(const RoadLink& link) const;
  std::vector<RoadLink> validRoads() const;  // the links that join two cities
  FlatZones flatZones(const std::vector<RoadLink>& links) const;
  void buildRailway();
  void buildWalkers(const CityPlan& city, Object& parent);
  std::vector<TrafficLane> lanes(const std::vector<RoadLink>& links) const;
};

}  // namespace ravo
