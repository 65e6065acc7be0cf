// World terrain: the ground between the cities, from a compact description.
//
// The ground is a height field of hills (own value noise, seeded) over a square centred on the
// origin, flattened to y = 0 wherever something is built on it (the flat zones: cities, roads,
// the railway, areas kept free) and carved down where there is water: a river along a line, round
// lakes and the sea beyond a coast line. Water surfaces stand at `waterLevel`. Roads keep y = 0
// and cross water on bridges. The terrain is cut into square pieces (one mesh and one static
// triangle collider each) so that far pieces can be switched off; its hills sink to flat towards
// its edge, where flat solid ground runs on to the horizon. Units: metres; y up.
#pragma once

#include <string>
#include <vector>

#include "flow/city_layout.h"
#include "platform/core/math.h"
#include "platform/core/reflection.h"

namespace ravo {

struct TerrainPlan {
  float size = 2400;          // m, side of the square of ground
  float cellSize = 10;        // m, side of one height-field cell
  int cellsPerPiece = 20;     // cells along a piece's side
  float hillHeight = 40;      // m, the highest hills
  float hillScale = 450;      // m, typical distance between hill tops
  int seed = 1;
  float flatMargin = 16;      // m of flat ground beside anything built (more than a cell's diagonal)
  float flatBlend = 60;       // m over which the ground rises from flat to the hills
  static void describe(TypeBuilder<TerrainPlan>& t);
};

struct LakePlan {
  Vec3 center;                // m, y ignored
  float radius = 100;         // m, of the water at its surface
  static void describe(TypeBuilder<LakePlan>& t);
};

struct WaterPlan {
  std::vector<Vec3> river;    // m, the river's centre line (y ignored); empty = no river
  float riverWidth = 24;      // m, bank to bank at the water surface
  std::vector<LakePlan> lakes;
  float coast = -1e9f;        // m: the sea covers z below this line (-1e9 = no sea)
  float waterLevel = -1;      // m, the surface of all water
  float depth = 4;            // m below ground at the middle of the water
  float bank = 20;            // m over which the ground slopes from flat to the bed
  bool hasSea(const TerrainPlan& ground) const { return coast > -ground.size / 2; }  // a coast on the ground
  static void describe(TypeBuilder<WaterPlan>& t);
};

// Ground kept flat and free of buildings for what comes later (helipad, airfield, harbour).
struct ReservedArea {
  std::string name;           // the empty marker object made at its centre
  Vec3 center;                // m
  Vec3 size{50, 0, 50};       // m, x by z
  static void describe(TypeBuilder<ReservedArea>& t);
};

// Where the ground must stay at y = 0: strips along lines and axis-aligned boxes.
struct FlatZones {
  struct Strip {
    Vec3 a, b;
    float halfWidth = 0;
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;  // m, the strip's bounds
  };
  struct Box {
    Vec3 center;
    float halfX = 0, halfZ = 0;
  };
  std::vector<Strip> strips;
  std::vector<Box> boxes;
  void addLine(const std::vector<Vec3>& line, float halfWidth);
  // m from the nearest zone's edge (0 inside), or `cap` when no zone is nearer than that.
  float distance(float x, float z, float cap) const;
};

// Puts numbers the terrain cannot be built from (a cell size of 0, more than kMaxTerrainCells
// cells a side, ...) back to workable values; returns one line per value changed, naming the field.
inline constexpr int kMaxTerrainCells = 1024;  // cells along the terrain's side
std::vector<std::string> repairPlan(TerrainPlan& terrain);

// The ground's height anywhere, from the plans (cheap enough to call per vertex).
class TerrainShape {
 public:
  TerrainShape(TerrainPlan terrain, WaterPlan water, FlatZones flat);
  float height(float x, float z) const;    // m
  float waterDepth(float x, float z) const;  // m of water over the ground there (0 on dry land)
  const TerrainPlan& plan() const { return terrain_; }
  const WaterPlan& water() const { return water_; }

 private:
  float hills(float x, float z) const;     // 0..hillHeight
  float wetness(float x, float z) const;   // 0 dry .. 1 in open water, blending over the banks

  TerrainPlan terrain_;
  WaterPlan water_;
  FlatZones flat_;
};

// The height-field pieces of the ground ("Terrain", solid: a triangle collider each) and the
// flat ground beyond its edge ("FarGround", solid boxes).
std::vector<WorldPiece> layOutTerrain(const TerrainShape& shape);
// The water surfaces: the river as a strip, each lake as a disc, the sea as a plane.
std::vector<WorldPiece> layOutWater(const TerrainShape& shape);
// Bridges where a road's centre line runs over water: deck, railings and piers.
std::vector<WorldPiece> layOutBridges(const std::vector<Vec3>& line, float roadWidth, const TerrainShape& shape);

}  // namespace ravo
