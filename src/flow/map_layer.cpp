/*
 * Turns the world's plans into flat coloured pieces and then into scene objects. layOutMap does
 * the geometry and returns a plain list; buildMapLayer takes such a list and creates the
 * renderers. What covers what is decided by height, not by the order of the list: a shape is given
 * a Level, and at() turns that into its y. The x and z of the plans are kept, so a point on the
 * map lies straight below the same point of the world.
 */
#include "flow/map_layer.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/render/render.h"

namespace ravo {

namespace {

constexpr float kStep = 0.05f;       // m between stacked shapes
constexpr float kRailWidth = 5;      // m, wider than the track so it reads from high up
constexpr float kLakeSegments = 48;

// The order is the stacking order, lowest first, because the enum's value is multiplied by kStep:
// Roads is 4, so roads lie at -400 + 4 * 0.05 = -399.8.
enum Level { Land, Water, Streets, Blocks, Roads, Rail };
float at(Level level) { return kMapHeight + kStep * static_cast<float>(level); }

WorldPiece flat(std::string name, Vec3 centre, float width, float depth, Level level, std::string material) {
  MeshDesc mesh;
  mesh.shape = MeshShape::Plane;
  mesh.size = {width, 1, depth};
  return makePiece(std::move(name), {centre.x, at(level), centre.z}, std::move(mesh), std::move(material), false, 0,
                   kMapLayer);
}

WorldPiece line(std::string name, const std::vector<Vec3>& path, float width, Level level, std::string material) {
  // The path's own heights are dropped, so a road or river that climbs in the world still lies
  // flat; the level's height is set on the finished piece.
  std::vector<Vec3> flatPath;
  for (const Vec3& p : path) flatPath.push_back({p.x, 0, p.z});
  WorldPiece piece = stripPiece(std::move(name), flatPath, width, 0, std::move(material));
  piece.position.y = at(level);
  piece.layer = kMapLayer;
  return piece;
}

void layOutWater(const MapPlans& p, std::vector<WorldPiece>& out) {
  const float half = p.terrain.size / 2;
  // The sea is the strip from the terrain's edge at -half to the coast. With a size of 1000 and a
  // coast at -300 it is centred on z -400 and 200 deep.
  if (p.water.hasSea(p.terrain))
    out.push_back(flat("Laut", {0, 0, (p.water.coast - half) / 2}, p.terrain.size, p.water.coast + half, Water, "MapWater"));
  if (p.water.river.size() >= 2) out.push_back(line("Sungai", p.water.river, p.water.riverWidth, Water, "MapWater"));
  for (const LakePlan& lake : p.water.lakes) {
    MeshDesc mesh;
    mesh.shape = MeshShape::Cylinder;
    mesh.radius = lake.radius;
    mesh.height = 0.01f;
    mesh.segments = static_cast<int>(kLakeSegments);
    out.push_back(makePiece("Danau", {lake.center.x, at(Water), lake.center.z}, mesh, "MapWater", false, 0, kMapLayer));
  }
}

void layOutCity(const CityPlan& city, const StreetGrid& grid, std::vector<WorldPiece>& out) {
  const float half = city.halfSize(grid);
  const float side = 2 * half + grid.streetWidth;  // out to the ring street's outer kerb
  out.push_back(flat(city.name + "Jalan", city.center, side, side, Streets, "MapStreet"));
  for (int i = 0; i < city.blocks; ++i)
    for (int j = 0; j < city.blocks; ++j) {
      // Half a pitch is added to reach the middle of a cell: with half 150 and pitch 100, indexes
      // 0, 1 and 2 give -100, 0 and 100.
      const Vec3 centre = city.center + Vec3{-half + grid.pitch() * (static_cast<float>(i) + 0.5f), 0,
                                             -half + grid.pitch() * (static_cast<float>(j) + 0.5f)};
      out.push_back(flat(city.name + "Blok", centre, grid.blockSize, grid.blockSize, Blocks, "MapBlock"));
    }
}

}  // namespace

std::vector<WorldPiece> layOutMap(const MapPlans& p) {
  std::vector<WorldPiece> out;
  out.push_back(flat("Daratan", {}, p.terrain.size, p.terrain.size, Land, "MapLand"));
  layOutWater(p, out);
  for (const CityPlan& city : p.cities) layOutCity(city, p.grid, out);
  for (const RoadLink& link : p.roads) {
    // The link's ends index p.cities unchecked, so the links and the cities must come from the
    // same plan.
    const CityPlan& from = p.cities[static_cast<size_t>(link.from)];
    const CityPlan& to = p.cities[static_cast<size_t>(link.to)];
    out.push_back(line(link.motorway ? "JalanTol" : "JalanRaya", roadLine(from, to, p.grid), link.width(p.grid), Roads,
                       link.motorway ? "MapMotorway" : "MapRoad"));
  }
  const std::vector<Vec3> rail = railLine(p.railway);
  if (rail.size() >= 2) out.push_back(line("Rel", rail, kRailWidth, Rail, "MapRail"));
  return out;
}

void buildMapLayer(Object& root, const std::vector<WorldPiece>& pieces) {
  World& world = root.world();
  // A negative index becomes layer 0. This one layer is used for all the pieces; their own layer
  // field is not read here.
  const int layer = std::max(world.project().layerIndex(kMapLayer), 0);
  for (const WorldPiece& p : pieces) {
    Object* o = world.createObject(p.name, &root);
    o->setPositionAndRotation(p.position, Quat::fromEuler({0, p.heading, 0}));
    o->setLayer(layer);
    auto* renderer = o->addComponent<MeshRenderer>();
    renderer->mesh = p.mesh;
    renderer->materials = {MaterialRef{p.material}};
    renderer->isStatic = true;
    renderer->castShadows = false;
    renderer->receiveShadows = false;
  }
}

}  // namespace ravo
