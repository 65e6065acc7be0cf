// The map layer: the world drawn flat for the full-screen map and the minimap, from the same
// plans the world is built from (land, sea, river and lakes, the cities' streets and blocks, the
// roads between them, the railway).
//
// The shapes lie on the "Minimap" layer at kMapHeight, far below the ground, so only cameras
// whose culling mask takes that layer see them, and every other camera leaves the layer out.
// They are lit by their materials' emission alone (no lamp or time of day changes the map), cast
// and take no shadows and are static, so the whole map is a handful of batches. Stacked in
// layers a few centimetres apart: land, water, streets, blocks, roads, railway.
#pragma once

#include <vector>

#include "flow/city_layout.h"
#include "flow/railway.h"
#include "flow/world_terrain.h"

namespace ravo {

class Object;

inline constexpr float kMapHeight = -400;  // m, the map's plane
inline constexpr const char* kMapLayer = "Minimap";

struct MapPlans {
  const StreetGrid& grid;
  const std::vector<CityPlan>& cities;
  const std::vector<RoadLink>& roads;  // the links that join two cities
  const TerrainPlan& terrain;
  const WaterPlan& water;
  const RailwayPlan& railway;
};

std::vector<WorldPiece> layOutMap(const MapPlans& plans);

// Makes the pieces below `root` as static, shadowless renderers on their layer.
void buildMapLayer(Object& root, const std::vector<WorldPiece>& pieces);

}  // namespace ravo
