#include "flow/street_look.h"

#include <algorithm>
#include <cmath>

#include "flow/city_jobs.h"
#include "flow/dice.h"
#include "flow/ground_look.h"

namespace ravo {

namespace {

// As the city layout builds them.
constexpr float kStreetTop = 0.02f;     // m, the asphalt's top
constexpr float kPavementTop = 0.15f;   // m
constexpr float kPaintLift = 0.015f;    // m above the asphalt
constexpr float kLampCorner = 0.8f;     // m in from a block's corner, where lamps stand

constexpr float kDash = 3;              // m, the centre line's dashes and gaps
constexpr float kClearOfCrossing = 4;   // m of an arm left unpainted next to a crossing
constexpr float kZebraDepth = 3;        // m along the street
constexpr float kZebraBar = 0.5f;       // m, bars and gaps across it
constexpr float kKerbWidth = 0.3f;      // m
constexpr float kFurnitureIn = 0.65f;   // m from the kerb's edge to the middle of a bench or bin
constexpr float kFurnitureAlong = 9;    // m either way from the middle of a block's side
constexpr float kBenchShare = 0.2f;     // of the places on a side, a bench
constexpr float kBinShare = 0.15f;      // a bin
constexpr float kPlateGap = 0.011f;     // m between a plate's two faces

WorldPiece kitBox(const char* name, Vec3 centre, Vec3 size, KitCell cell, bool solid, float heading = 0) {
  MeshDesc box;
  box.shape = MeshShape::Box;
  box.size = size;
  return makePiece(name, centre, kitCell(box, cell), kStreetKit, solid, heading);
}

float headingOf(Vec3 direction) { return std::atan2(direction.x, direction.z) * kRadToDeg; }

// A plate readable from both sides: two thin boxes back to back, each showing its picture on the
// face that looks away from the other (the atlas cell reads right on a box's -z face).
void addPlate(std::vector<WorldPiece>& out, const char* name, Vec3 centre, Vec3 facing, Vec2 size, KitCell cell) {
  for (float side : {1.0f, -1.0f})
    out.push_back(kitBox(name, centre + facing * (side * kPlateGap), {size.x, size.y, 0.02f}, cell, false,
                         headingOf(facing * -side)));
}

// A post standing on the pavement at `foot`, `height` m tall: one small solid box.
void addPost(std::vector<WorldPiece>& out, Vec3 foot, float height) {
  out.push_back(kitBox("SignPost", foot + Vec3{0, height / 2, 0}, {0.08f, height, 0.08f}, KitCell::Metal, true));
}

// A bench at `foot` facing `outward` (towards the street): a solid stone plinth, a wooden seat
// and backrest.
void addBench(std::vector<WorldPiece>& out, Vec3 foot, Vec3 outward) {
  const float heading = headingOf(outward);
  out.push_back(kitBox("Bench", foot + Vec3{0, 0.2f, 0}, {1.5f, 0.4f, 0.4f}, KitCell::Concrete, true, heading));
  out.push_back(kitBox("BenchSeat", foot + Vec3{0, 0.43f, 0}, {1.7f, 0.06f, 0.5f}, KitCell::Wood, false, heading));
  out.push_back(kitBox("BenchBack", foot + outward * -0.22f + Vec3{0, 0.66f, 0}, {1.7f, 0.4f, 0.06f}, KitCell::Wood, false, heading));
}

void addBin(std::vector<WorldPiece>& out, Vec3 foot, Vec3 outward) {
  const float heading = headingOf(outward);
  out.push_back(kitBox("Bin", foot + Vec3{0, 0.425f, 0}, {0.5f, 0.85f, 0.5f}, KitCell::Bin, true, heading));
  out.push_back(kitBox("BinLid", foot + Vec3{0, 0.88f, 0}, {0.56f, 0.06f, 0.56f}, KitCell::Metal, false, heading));
}

bool nearAny(const std::vector<Vec3>& places, Vec3 p, float reach) {
  for (const Vec3& q : places)
    if (std::hypot(q.x - p.x, q.z - p.z) < reach) return true;
  return false;
}

// Dashes along a street line from `a` to `b` (world, on the ground), or bars across at a zebra.
WorldPiece paint(const char* name, Vec3 a, Vec3 b, float width, float dash) {
  WorldPiece p = stripPiece(name, {a, b}, width, kStreetTop + kPaintLift, kStreetKit);
  p.mesh = kitCell(p.mesh, KitCell::Paint);
  p.mesh.dash = dash;
  return p;
}

void addMarkings(std::vector<WorldPiece>& out, const CityPlan& city, const StreetGrid& grid) {
  const float half = city.halfSize(grid);
  for (int i = 0; i <= city.blocks; ++i) {
    const float line = static_cast<float>(i) * grid.pitch() - half;
    for (int j = 0; j < city.blocks; ++j) {
      const float from = static_cast<float>(j) * grid.pitch() - half + grid.streetWidth / 2 + kClearOfCrossing;
      const float to = from + grid.blockSize - 2 * kClearOfCrossing;
      out.push_back(paint("Marking", city.center + Vec3{line, 0, from}, city.center + Vec3{line, 0, to}, 0.15f, kDash));
      out.push_back(paint("Marking", city.center + Vec3{from, 0, line}, city.center + Vec3{to, 0, line}, 0.15f, kDash));
    }
  }
  const float across = grid.streetWidth / 2 - 0.5f;
  for (const Vec3& arm : {Vec3{1, 0, 0}, Vec3{-1, 0, 0}, Vec3{0, 0, 1}, Vec3{0, 0, -1}}) {
    const Vec3 middle = city.center + arm * (grid.streetWidth / 2 + 0.5f + kZebraDepth / 2);
    const Vec3 side{arm.z, 0, -arm.x};
    out.push_back(paint("Zebra", middle - side * across, middle + side * across, kZebraDepth, kZebraBar));
  }
}

void addKerbs(std::vector<WorldPiece>& out, Vec3 block, float size) {
  const float edge = size / 2 + 0.01f - kKerbWidth / 2;  // its street face just proud of the pavement's
  const float height = kPavementTop + 0.015f, length = size + 0.02f;
  for (float s : {-1.0f, 1.0f}) {
    out.push_back(boxPiece("Kerb", block + Vec3{s * edge, height / 2, 0}, {kKerbWidth, height, length}, "Concrete", false));
    out.push_back(boxPiece("Kerb", block + Vec3{0, height / 2, s * edge}, {length, height, kKerbWidth}, "Concrete", false));
  }
}

void addFurniture(std::vector<WorldPiece>& out, Dice& dice, Vec3 block, float size, const std::vector<Vec3>& keptClear) {
  const float in = size / 2 - kFurnitureIn;
  for (const Vec3& outward : {Vec3{1, 0, 0}, Vec3{-1, 0, 0}, Vec3{0, 0, 1}, Vec3{0, 0, -1}})
    for (float along : {-kFurnitureAlong, kFurnitureAlong}) {
      const Vec3 foot = block + outward * in + Vec3{outward.z, 0, outward.x} * along + Vec3{0, kPavementTop, 0};
      const float roll = dice.unit();  // thrown for every place, so one kept clear moves no other
      if (nearAny(keptClear, foot, kKeptClear)) continue;
      if (roll < kBenchShare) addBench(out, foot, outward);
      else if (roll < kBenchShare + kBinShare) addBin(out, foot, outward);
    }
  // The street names, on the corner where no lamp stands (+x, -z).
  const float corner = size / 2 - kLampCorner;
  const Vec3 foot = block + Vec3{corner, kPavementTop, -corner};
  if (nearAny(keptClear, foot, kKeptClear)) return;
  addPost(out, foot, 3.1f);
  addPlate(out, "StreetSign", foot + Vec3{0, 2.95f, 0}, {1, 0, 0}, {1.0f, 0.25f}, KitCell::StreetPlate);
  addPlate(out, "StreetSign", foot + Vec3{0, 2.65f, 0}, {0, 0, 1}, {1.0f, 0.25f}, KitCell::StreetPlate);
}

// The block a point stands on or beside (the nearest one), ix * blocks + iz.
size_t blockAt(const CityPlan& city, const StreetGrid& grid, Vec3 p) {
  const float half = city.halfSize(grid);
  const auto index = [&](float v) { return std::clamp(static_cast<int>(std::floor((v + half) / grid.pitch())), 0, city.blocks - 1); };
  return static_cast<size_t>(index(p.x - city.center.x) * city.blocks + index(p.z - city.center.z));
}

}  // namespace

std::vector<WorldPiece> layOutStreetLook(const CityPlan& city, const StreetGrid& grid, const std::vector<int>& pavements) {
  std::vector<WorldPiece> out;
  addMarkings(out, city, grid);
  const std::vector<Vec3> keptClear = jobPlaces(city, grid);
  Dice dice(static_cast<uint64_t>(city.seed) * 0x51ED27u + 0xF00Du);
  const float half = city.halfSize(grid);
  for (int ix = 0; ix < city.blocks; ++ix)
    for (int iz = 0; iz < city.blocks; ++iz) {
      const Vec3 block = city.center + Vec3{(static_cast<float>(ix) + 0.5f) * grid.pitch() - half, 0,
                                            (static_cast<float>(iz) + 0.5f) * grid.pitch() - half};
      addKerbs(out, block, grid.blockSize);
      addFurniture(out, dice, block, grid.blockSize, keptClear);
    }
  // A bus-stop post at the head of each passenger stop (the end a bus stops at), by the kerb.
  for (const StreetSpot& stop : {northSouthSpot(city, grid, 0.5f), eastWestSpot(city, grid, 0.5f)}) {
    const Vec3 foot = stop.at(grid.streetWidth / 2 + 0.5f, 3.6f) + Vec3{0, kPavementTop, 0};
    addPost(out, foot, 2.7f);
    addPlate(out, "StopSign", foot + Vec3{0, 2.35f, 0}, stop.along, {0.6f, 0.6f}, KitCell::StopPlate);
  }
  // Each under its block's pavement: it streams and batches with that tile, and so draws with the
  // materials that tile has anyway (a piece of its own at a tile's edge would add a draw there).
  for (WorldPiece& p : out) {
    const size_t block = blockAt(city, grid, p.position);
    if (block < pavements.size()) p.parent = pavements[block];
  }
  return out;
}

}  // namespace ravo
