#include "flow/building_kinds.h"

#include <cmath>
#include <iterator>

#include "flow/dice.h"
#include "flow/facades.h"
#include "flow/ground_look.h"

namespace ravo {

namespace {

constexpr float kDoorWidth = 2.1f;    // m: wide and tall enough to cover the facade's ground-floor window
constexpr float kDoorHeight = 2.7f;   // m
constexpr float kOnWall = 0.05f;      // m, a flat piece's middle off its wall
constexpr float kFlat = 0.08f;        // m, a flat piece's thickness
constexpr float kAwningDepth = 1.3f;  // m out over the pavement
constexpr float kAwningHeight = 3.0f; // m above the pavement, its middle

// One wall of the building that faces a street.
struct Wall {
  Vec3 middle;   // at its foot
  Vec3 outward;  // unit
  Vec3 along;    // unit, horizontal
  float length;  // m
  int columns;   // storey tiles across, as the Building mesh cuts them
  // The middle of tile column `c` at `up` m above the foot.
  Vec3 at(int c, float up) const {
    const float tile = length / static_cast<float>(columns);
    return middle + along * (-length / 2 + (static_cast<float>(c) + 0.5f) * tile) + Vec3{0, up, 0};
  }
  float tile() const { return length / static_cast<float>(columns); }
};

Wall wallOf(Vec3 base, Vec3 size, Vec3 outward) {
  const bool facesX = std::fabs(outward.x) > 0.5f;
  const float length = facesX ? size.z : size.x, depth = facesX ? size.x / 2 : size.z / 2;
  return {base + outward * depth, outward, facesX ? Vec3{0, 0, 1} : Vec3{1, 0, 0}, length,
          std::max(static_cast<int>(std::round(length / kStorey)), 1)};
}

// A thin StreetKit box flat on a wall (its picture on the face that looks out), `centre` on the wall.
WorldPiece onWall(const char* name, const Wall& wall, Vec3 centre, float width, float height, float depth, KitCell cell) {
  MeshDesc box;
  box.shape = MeshShape::Box;
  box.size = {width, height, depth};
  const float heading = std::atan2(-wall.outward.x, -wall.outward.z) * kRadToDeg;  // its -z face looks out
  return makePiece(name, centre + wall.outward * (depth / 2 + kOnWall - kFlat / 2), kitCell(box, cell), kStreetKit, false,
                   heading);
}

void addDoor(std::vector<WorldPiece>& out, const Wall& wall, KitCell cell) {
  out.push_back(onWall("Door", wall, wall.at(wall.columns / 2, kDoorHeight / 2), kDoorWidth, kDoorHeight, kFlat, cell));
}

void addShopFront(std::vector<WorldPiece>& out, const Wall& wall, KitCell awning) {
  const int door = wall.columns / 2;
  for (int c = 0; c < wall.columns; ++c)
    if (c != door) out.push_back(onWall("ShopWindow", wall, wall.at(c, 1.5f), wall.tile() - 0.25f, 2.8f, kFlat, KitCell::ShopWindow));
  addDoor(out, wall, KitCell::GlassDoor);
  const Vec3 middle = wall.middle + Vec3{0, kAwningHeight, 0};
  out.push_back(onWall("Awning", wall, middle, wall.length - 0.4f, 0.3f, kAwningDepth, awning));
}

// Doors, shop fronts, awnings and roofs of a building of `kind` (base and size as built).
void addFittings(std::vector<WorldPiece>& out, BuildingKind kind, Dice& dice, Vec3 base, Vec3 size, Vec2 streetSides) {
  const Wall sideX = wallOf(base, size, {streetSides.x, 0, 0}), sideZ = wallOf(base, size, {0, 0, streetSides.y});
  const Wall& front = dice.unit() < 0.5f ? sideX : sideZ;
  switch (kind) {
    case BuildingKind::Offices: {
      addDoor(out, front, KitCell::GlassDoor);
      MeshDesc plant;
      plant.shape = MeshShape::Box;
      plant.size = {size.x * 0.4f, 2.5f, size.z * 0.4f};
      out.push_back(makePiece("RoofPlant", base + Vec3{0, size.y + 1.25f, 0}, kitCell(plant, KitCell::Concrete), kStreetKit, false));
      break;
    }
    case BuildingKind::Shops: {
      const KitCell awning = kAwnings[dice.index(static_cast<int>(std::size(kAwnings)))];
      addShopFront(out, sideX, awning);
      addShopFront(out, sideZ, awning);
      break;
    }
    case BuildingKind::Flats: addDoor(out, front, KitCell::Door); break;
    case BuildingKind::House: {
      addDoor(out, front, KitCell::Door);
      MeshDesc roof;
      roof.shape = MeshShape::Gable;
      const bool alongX = size.x > size.z;  // the ridge runs along the longer side
      roof.size = {(alongX ? size.z : size.x) + 0.8f, 2.6f, (alongX ? size.x : size.z) + 0.8f};
      const KitCell tiles = dice.unit() < 0.6f ? KitCell::RoofTiles : KitCell::RoofSlate;
      out.push_back(makePiece("Roof", base + Vec3{0, size.y + 1.3f, 0}, kitCell(roof, tiles), kStreetKit, false, alongX ? 90.0f : 0.0f));
      break;
    }
  }
}

}  // namespace

BuildingKind pickBuildingKind(uint64_t seed, float heightScale) {
  Dice dice(seed);
  const float roll = dice.unit();
  if (heightScale >= 1.7f) return roll < 0.45f ? BuildingKind::Offices : roll < 0.8f ? BuildingKind::Shops : BuildingKind::Flats;
  if (heightScale >= 1.25f) return roll < 0.15f ? BuildingKind::Offices : roll < 0.55f ? BuildingKind::Shops : BuildingKind::Flats;
  return roll < 0.55f ? BuildingKind::House : roll < 0.75f ? BuildingKind::Shops : BuildingKind::Flats;
}

void addBuilding(std::vector<WorldPiece>& out, BuildingKind kind, uint64_t seed, Vec3 base, Vec3 size, int colour,
                 Vec2 streetSides) {
  Dice dice(seed + 1);
  if (kind == BuildingKind::Offices) size.y *= 1.35f;
  if (kind == BuildingKind::House) size = {size.x * 0.72f, 2 * kStorey, size.z * 0.72f};
  MeshDesc walls;
  walls.shape = MeshShape::Building;
  walls.size = size;
  walls.width = kStorey;
  walls.segments = kWindowsAcross;
  walls.variants = static_cast<int>(std::size(kBuildingColours));
  walls.variant = colour;
  walls.uvSize = kFacadeBand;  // the street atlas lies below the facades
  WorldPiece building = makePiece("Building", base + Vec3{0, size.y / 2, 0}, walls, kFacade, true);
  building.otherSlots = {"Concrete"};  // the roof
  const size_t home = out.size();
  out.push_back(std::move(building));
  addFittings(out, kind, dice, base, size, streetSides);
  for (size_t i = home + 1; i < out.size(); ++i) out[i].parent = static_cast<int>(home);  // in the building's tile batch
}

}  // namespace ravo
