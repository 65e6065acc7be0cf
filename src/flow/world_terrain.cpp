/*
 * Turns the terrain and water plans into one height function and samples it to lay out ground,
 * water surfaces and bridges. An unchecked terrain plan should pass through repairPlan before a
 * TerrainShape takes its copy, since the shape divides by the hill scale and the layout by the
 * cell size. Flat zones are likewise filled first and then handed over to the shape. A height
 * starts as noise hills, fades out near the terrain's edge and near flat zones, and is last pulled
 * down towards the bed by wetness. layOutTerrain and layOutBridges ask the same shape, so bridges
 * follow the ground that the meshes show.
 */
#include "flow/world_terrain.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ravo {

namespace {

constexpr float kBridgeSample = 2;      // m between checks for water along a road
constexpr float kBridgeDrop = 0.3f;     // m the ground may fall below the road before it needs a bridge
constexpr float kRailingHeight = 1.0f;  // m
constexpr float kPierSpacing = 24;      // m
constexpr float kHorizonReach = 1200;   // m the sea and the far ground run on past the terrain's edge
constexpr float kEdgeFade = 150;        // m over which the hills sink to flat at the terrain's edge
constexpr float kFarGroundTop = -0.5f;  // m, the flat ground beyond the terrain's edge

float smoothstep(float e0, float e1, float x) {
  // Written as a negation so that equal edges, which would divide by zero, and NaN edges both end
  // up here.
  if (!(e1 > e0)) return x >= e0 ? 1.0f : 0.0f;  // no blend: a step
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Squared distance on the ground plane from (x, z) to the segment ab. (Squares, so that the
// per-vertex searches of the terrain take one square root per answer, not one per segment.)
float segmentDistance2(float x, float z, const Vec3& a, const Vec3& b) {
  const float abx = b.x - a.x, abz = b.z - a.z;
  const float length2 = abx * abx + abz * abz;
  // The projection onto the segment is clamped to its ends, so points past an end measure to that
  // end. A segment of zero length measures to a.
  const float t = length2 > 0 ? std::clamp(((x - a.x) * abx + (z - a.z) * abz) / length2, 0.0f, 1.0f) : 0;
  const float dx = x - (a.x + abx * t), dz = z - (a.z + abz * t);
  return dx * dx + dz * dz;
}

float lineDistance(float x, float z, const std::vector<Vec3>& line) {
  // A line of fewer than two points keeps this start value and so reads as immensely far away.
  float best = std::numeric_limits<float>::max();
  for (size_t i = 1; i < line.size(); ++i) best = std::min(best, segmentDistance2(x, z, line[i - 1], line[i]));
  return std::sqrt(best);
}

// Lattice value noise 0..1, the same on every platform.
float lattice(int32_t x, int32_t z, uint32_t seed) {
  // Unsigned arithmetic wraps by definition, which makes the hash repeatable for negative lattice
  // coordinates too.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(z) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

float valueNoise(float x, float z, uint32_t seed) {
  // floor rather than a plain cast, which would round towards zero: -0.5 belongs to cell -1 with a
  // fraction of 0.5. Neighbouring cells share their corner values, so the noise has no jumps
  // between them.
  const float fx = std::floor(x), fz = std::floor(z);
  const auto ix = static_cast<int32_t>(fx), iz = static_cast<int32_t>(fz);
  const float tx = smoothstep(0, 1, x - fx), tz = smoothstep(0, 1, z - fz);
  const float a = lattice(ix, iz, seed), b = lattice(ix + 1, iz, seed);
  const float c = lattice(ix, iz + 1, seed), d = lattice(ix + 1, iz + 1, seed);
  return (a + (b - a) * tx) * (1 - tz) + (c + (d - c) * tx) * tz;
}

// One stretch of bridge from a to b (on the road's centre line, at road height).
void addBridge(std::vector<WorldPiece>& out, const Vec3& a, const Vec3& b, float roadWidth, const TerrainShape& shape) {
  const Vec3 d = b - a;
  const float length = d.length();
  // Measured from +z towards +x, because the boxes below carry their length along z.
  const float heading = std::atan2(d.x, d.z) * kRadToDeg;
  const Vec3 along = d.normalized();
  const Vec3 right{along.z, 0, -along.x};
  const Vec3 middle = (a + b) * 0.5f;
  // The deck's top lies 0.1 m under the road line and its underside 0.9 m under it; the piers
  // below count on that 0.9.
  out.push_back(boxPiece("BridgeDeck", middle + Vec3{0, -0.5f, 0}, {roadWidth + 1, 0.8f, length}, "Concrete", false,
                         heading));
  for (float side : {-1.0f, 1.0f})
    out.push_back(boxPiece("BridgeRailing", middle + right * (side * (roadWidth / 2 + 0.25f)) + Vec3{0, kRailingHeight / 2, 0},
                           {0.3f, kRailingHeight, length}, "Concrete", true, heading));
  // A 60 m stretch gets 2 piers, at 20 and 40 m; one shorter than 24 m gets none. Dividing by
  // piers + 1 keeps them off the ends.
  const int piers = static_cast<int>(length / kPierSpacing);
  for (int i = 1; i <= piers; ++i) {
    const Vec3 at = a + along * (length * static_cast<float>(i) / static_cast<float>(piers + 1));
    const float bed = shape.height(at.x, at.z);
    MeshDesc pier;
    pier.shape = MeshShape::Cylinder;
    pier.radius = 0.8f;
    // Takes the road to be at y = 0 and the bed below it. With the bed at -5 the pier is 5 m tall
    // around -3.4, so it runs from the deck's underside at -0.9 to -5.9, sunk 0.9 m into the bed.
    pier.height = -bed;
    pier.segments = 10;
    out.push_back(makePiece("BridgePier", {at.x, bed / 2 - 0.9f, at.z}, pier, "Concrete", false));
  }
}

}  // namespace

void TerrainPlan::describe(TypeBuilder<TerrainPlan>& t) {
  t.field("size", &TerrainPlan::size, "m").field("cellSize", &TerrainPlan::cellSize, "m");
  t.field("cellsPerPiece", &TerrainPlan::cellsPerPiece).field("hillHeight", &TerrainPlan::hillHeight, "m");
  t.field("hillScale", &TerrainPlan::hillScale, "m").field("seed", &TerrainPlan::seed);
  t.field("flatMargin", &TerrainPlan::flatMargin, "m").field("flatBlend", &TerrainPlan::flatBlend, "m");
}

void LakePlan::describe(TypeBuilder<LakePlan>& t) {
  t.field("center", &LakePlan::center, "m").field("radius", &LakePlan::radius, "m");
}

void WaterPlan::describe(TypeBuilder<WaterPlan>& t) {
  t.field("river", &WaterPlan::river, "m").field("riverWidth", &WaterPlan::riverWidth, "m");
  t.field("lakes", &WaterPlan::lakes).field("coast", &WaterPlan::coast, "m");
  t.field("waterLevel", &WaterPlan::waterLevel, "m").field("depth", &WaterPlan::depth, "m");
  t.field("bank", &WaterPlan::bank, "m");
}

void ReservedArea::describe(TypeBuilder<ReservedArea>& t) {
  t.field("name", &ReservedArea::name).field("center", &ReservedArea::center, "m");
  t.field("size", &ReservedArea::size, "m");
}

std::vector<std::string> repairPlan(TerrainPlan& terrain) {
  std::vector<std::string> fixed;
  const TerrainPlan defaults;
  const auto atLeast = [&](const char* name, float& value, float low, float use) {
    if (value >= low) return;  // false for NaN too
    fixed.push_back(std::string("terrain.") + name + " " + std::to_string(value) + " is below " + std::to_string(low) +
                    "; using " + std::to_string(use));
    value = use;
  };
  // Size comes first because the smallest cell size is derived from it.
  atLeast("size", terrain.size, 1, defaults.size);
  // The replacement is raised along with the limit: a size of 20480 needs cells of at least 20 m,
  // so a cell size of 0 becomes 20 there and not the default 10.
  atLeast("cellSize", terrain.cellSize, terrain.size / static_cast<float>(kMaxTerrainCells),
          std::max(defaults.cellSize, terrain.size / static_cast<float>(kMaxTerrainCells)));
  atLeast("hillScale", terrain.hillScale, 1, defaults.hillScale);
  if (terrain.cellsPerPiece < 1 || terrain.cellsPerPiece > 256) {
    fixed.push_back("terrain.cellsPerPiece " + std::to_string(terrain.cellsPerPiece) + " is not 1..256; using " +
                    std::to_string(defaults.cellsPerPiece));
    terrain.cellsPerPiece = defaults.cellsPerPiece;
  }
  return fixed;
}

void FlatZones::addLine(const std::vector<Vec3>& line, float halfWidth) {
  for (size_t i = 1; i < line.size(); ++i) {
    const Vec3 a = line[i - 1], b = line[i];
    // The bounds already include the half width, so distance() can reject a strip without touching
    // its segment.
    strips.push_back({a, b, halfWidth, std::min(a.x, b.x) - halfWidth, std::max(a.x, b.x) + halfWidth,
                      std::min(a.z, b.z) - halfWidth, std::max(a.z, b.z) + halfWidth});
  }
}

float FlatZones::distance(float x, float z, float cap) const {
  // Starts at the cap and only shrinks, so each zone found makes the rejection test below stricter
  // for the zones after it.
  float best = cap;
  for (const Strip& s : strips) {
    if (x < s.minX - best || x > s.maxX + best || z < s.minZ - best || z > s.maxZ + best) continue;
    const float d2 = segmentDistance2(x, z, s.a, s.b);
    const float reach = best + s.halfWidth;  // nearer than the best so far only within this
    // With best at 76 and a half width of 5, a point 30 m from the centre line passes (900 < 81 *
    // 81) and best becomes 25. The square root is taken only for such an improvement.
    if (reach > 0 && d2 < reach * reach) best = std::sqrt(d2) - s.halfWidth;
    if (best <= 0) return 0;
  }
  for (const Box& b : boxes) {
    // Both parts are 0 inside the box; beyond a corner they combine into the straight distance to
    // that corner.
    const float dx = std::max(std::fabs(x - b.center.x) - b.halfX, 0.0f);
    const float dz = std::max(std::fabs(z - b.center.z) - b.halfZ, 0.0f);
    const float d2 = dx * dx + dz * dz;
    if (d2 < best * best) best = std::sqrt(d2);
  }
  return std::max(best, 0.0f);
}

TerrainShape::TerrainShape(TerrainPlan terrain, WaterPlan water, FlatZones flat)
    : terrain_(terrain), water_(std::move(water)), flat_(std::move(flat)) {}

float TerrainShape::hills(float x, float z) const {
  const auto seed = static_cast<uint32_t>(terrain_.seed);
  const float s = 1 / terrain_.hillScale;
  // The weights add up to 1, so n stays within 0..1 as the smoothstep limits expect. Each octave
  // has its own seed to keep the layers from repeating one another.
  const float n = 0.6f * valueNoise(x * s, z * s, seed) + 0.3f * valueNoise(x * s * 2.3f, z * s * 2.3f, seed + 1) +
                  0.1f * valueNoise(x * s * 5.1f, z * s * 5.1f, seed + 2);
  // With hillHeight 40, n = 0.6 gives 20 m, and n up to 0.3 stays at 0.
  return terrain_.hillHeight * smoothstep(0.3f, 0.9f, n);  // low ground between rounded hills
}

float TerrainShape::wetness(float x, float z) const {
  const WaterPlan& w = water_;
  const float half = w.riverWidth / 2;
  // With a width of 24 and a bank of 20 this is 1 up to 12 m from the centre line, 0.5 at 22 m and
  // 0 from 32 m on.
  float wet = w.river.size() >= 2 ? 1 - smoothstep(half, half + w.bank, lineDistance(x, z, w.river)) : 0;
  for (const LakePlan& lake : w.lakes)
    wet = std::max(wet, 1 - smoothstep(lake.radius, lake.radius + w.bank,
                                       std::sqrt((x - lake.center.x) * (x - lake.center.x) + (z - lake.center.z) * (z - lake.center.z))));
  return std::max(wet, 1 - smoothstep(0, w.bank, z - w.coast));
}

float TerrainShape::height(float x, float z) const {
  const float flatEnd = terrain_.flatMargin + terrain_.flatBlend;
  // Distance to the nearest side of the square, negative outside it, where the fade below gives 0.
  const float fromEdge = terrain_.size / 2 - std::max(std::fabs(x), std::fabs(z));
  float land = hills(x, z) * smoothstep(0, kEdgeFade, fromEdge);
  // The zone search is the costly part and is skipped where the land is already flat. Capping it
  // at flatEnd loses nothing, because the blend has reached 1 there.
  if (land > 0) land *= smoothstep(terrain_.flatMargin, flatEnd, flat_.distance(x, z, flatEnd));
  // The bed is deepest in the middle of the water and meets the water level a little out from
  // the bank, so the land slopes gently into it.
  const float wet = wetness(x, z);
  // Water is applied after the flattening, so it carves through flat zones as well: a road over
  // open water has its ground at -depth, which is what layOutBridges looks for. Land of 10 at
  // wetness 0.5 and depth 4 gives 5 - 2 = 3.
  return land * (1 - wet) - water_.depth * wet;
}

float TerrainShape::waterDepth(float x, float z) const { return std::max(water_.waterLevel - height(x, z), 0.0f); }

std::vector<WorldPiece> layOutTerrain(const TerrainShape& shape) {
  const TerrainPlan& plan = shape.plan();
  const int cells = std::max(plan.cellsPerPiece, 1);
  const float pieceSize = plan.cellSize * static_cast<float>(cells);
  // Rounded up to whole pieces around the origin: a size of 2500 with 200 m pieces gives 13 a
  // side, covering 2600 m.
  const int pieces = std::max(static_cast<int>(std::ceil(plan.size / pieceSize)), 1);
  const float start = -pieceSize * static_cast<float>(pieces) / 2;
  std::vector<WorldPiece> out;
  for (int pz = 0; pz < pieces; ++pz)
    for (int px = 0; px < pieces; ++px) {
      const Vec3 centre{start + (static_cast<float>(px) + 0.5f) * pieceSize, 0,
                        start + (static_cast<float>(pz) + 0.5f) * pieceSize};
      MeshDesc mesh;
      mesh.shape = MeshShape::HeightField;
      mesh.size = {pieceSize, 1, pieceSize};
      mesh.segments = cells;
      mesh.heights.reserve(static_cast<size_t>((cells + 1) * (cells + 1)));
      // One more corner than cells each way, x running fastest. Neighbouring pieces both sample
      // their common edge, which lets them meet without a gap.
      for (int iz = 0; iz <= cells; ++iz)
        for (int ix = 0; ix <= cells; ++ix)
          mesh.heights.push_back(shape.height(centre.x - pieceSize / 2 + static_cast<float>(ix) * plan.cellSize,
                                              centre.z - pieceSize / 2 + static_cast<float>(iz) * plan.cellSize));
      out.push_back(makePiece("Terrain", centre, std::move(mesh), "Grass", true, 0, "Terrain"));
    }
  // Flat ground from the terrain's edge to the horizon, solid, a little lower than the edge; the
  // sea takes the side beyond the coast.
  const float half = plan.size / 2, reach = kHorizonReach;
  // The side slabs start at the coast if there is a sea: size 2400 and coast -800 make them run
  // from z = -800 to 2400, 3200 m long around z = 800.
  const float south = shape.water().hasSea(plan) ? shape.water().coast : -half - reach;
  const float westEastLength = half + reach - south;
  for (float side : {-1.0f, 1.0f})
    out.push_back(boxPiece("FarGround", {side * (half + reach / 2), kFarGroundTop - 0.5f, (south + half + reach) / 2},
                           {reach, 1, westEastLength}, "Grass", true, 0, "Terrain"));
  out.push_back(boxPiece("FarGround", {0, kFarGroundTop - 0.5f, half + reach / 2}, {plan.size, 1, reach}, "Grass",
                      true, 0, "Terrain"));
  return out;
}

std::vector<WorldPiece> layOutWater(const TerrainShape& shape) {
  const WaterPlan& w = shape.water();
  const float level = w.waterLevel;
  // The surface reaches into the banks, where the ground climbs out of it.
  const float reach = w.bank * 0.5f;
  std::vector<WorldPiece> out;
  if (w.river.size() >= 2) {
    MeshDesc strip;
    strip.shape = MeshShape::RoadStrip;
    strip.size = {w.riverWidth + 2 * reach, 1, 1};
    // The piece stands midway between the river's two ends, so the path is stored relative to that
    // point.
    const Vec3 middle = (w.river.front() + w.river.back()) * 0.5f;
    for (const Vec3& p : w.river) strip.path.push_back({p.x - middle.x, 0, p.z - middle.z});
    out.push_back(makePiece("River", {middle.x, level, middle.z}, strip, "Water", false, 0, "Water"));
  }
  for (const LakePlan& lake : w.lakes) {
    MeshDesc disc;
    disc.shape = MeshShape::Cylinder;
    disc.radius = lake.radius + reach;
    disc.height = 0.02f;
    disc.segments = 48;
    out.push_back(makePiece("Lake", {lake.center.x, level, lake.center.z}, disc, "Water", false, 0, "Water"));
  }
  if (w.hasSea(shape.plan())) {
    const float edge = -shape.plan().size / 2 - kHorizonReach;
    const float top = w.coast + reach;
    MeshDesc sea;
    sea.shape = MeshShape::Plane;
    // Size 2400, coast -800 and bank 20 put the sea between z = -2400 and -790, a plane 1610 m
    // long centred on -1595.
    sea.size = {shape.plan().size + 2 * kHorizonReach, 1, top - edge};
    out.push_back(makePiece("Sea", {0, level, (top + edge) / 2}, sea, "Water", false, 0, "Water"));
  }
  return out;
}

std::vector<WorldPiece> layOutBridges(const std::vector<Vec3>& line, float roadWidth, const TerrainShape& shape) {
  std::vector<WorldPiece> out;
  for (size_t i = 1; i < line.size(); ++i) {
    const Vec3 a = line[i - 1], b = line[i];
    const float length = distance(a, b);
    // Rounded down, so samples lie 2 m apart or a little more: 7 m gives 3 steps of 2.33 m. At
    // least one step keeps the division in at() valid.
    const int steps = std::max(static_cast<int>(length / kBridgeSample), 1);
    const Vec3 halfAcross = Vec3{b.z - a.z, 0, a.x - b.x}.normalized() * (roadWidth / 2);
    // Low ground anywhere across the road's width.
    const auto hollow = [&](const Vec3& p) {
      return std::min({shape.height(p.x, p.z), shape.height(p.x + halfAcross.x, p.z + halfAcross.z),
                       shape.height(p.x - halfAcross.x, p.z - halfAcross.z)}) < -kBridgeDrop;
    };
    // The clamp lets callers ask for one sample before the first or after the last and still get a
    // point on the segment.
    const auto at = [&](int k) { return a + (b - a) * (static_cast<float>(std::clamp(k, 0, steps)) / static_cast<float>(steps)); };
    int wetFrom = -1;
    // The extra round past the last sample counts as dry and closes a bridge that is still open at
    // the segment's end. Water across a bend thus gives two bridges that meet at the shared point.
    for (int s = 0; s <= steps + 1; ++s) {
      const bool wet = s <= steps && hollow(at(s));
      if (wet && wetFrom < 0) wetFrom = s;
      if (wet || wetFrom < 0) continue;
      // The bridge reaches a sample beyond the water at both ends, onto the banks.
      addBridge(out, at(wetFrom - 1), at(s), roadWidth, shape);
      wetFrom = -1;
    }
  }
  return out;
}

}  // namespace ravo
