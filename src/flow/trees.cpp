/*
 * Scatters plants along a road by walking its centre line at a fixed spacing and letting hashed
 * positions decide what grows at each step. layOutRoadside draws the dice from scatter, skips
 * gaps, water and the road's ends, and then adds a bush itself or leaves a tree to addTree. No
 * random state is kept, so the result depends only on the arguments.
 */
#include "flow/trees.h"

#include <cmath>
#include <cstdint>

namespace ravo {

namespace {

constexpr float kSpacing = 18;    // m between plants along each side
constexpr float kEndGap = 60;     // m kept clear at the road's ends
constexpr float kSetBack = 4;     // m from the road's edge to the nearest plant
constexpr float kSpread = 8;      // m more, at most

// A repeatable 0..1 from a position: the same road always grows the same plants.
float scatter(float x, float z, uint32_t salt) {
  // Casting through int32_t keeps negative coordinates defined, as a negative float cast straight
  // to unsigned is not. Points in the same third of a metre share a value.
  uint32_t h = static_cast<uint32_t>(static_cast<int32_t>(std::floor(x * 3))) * 73856093u ^
               static_cast<uint32_t>(static_cast<int32_t>(std::floor(z * 3))) * 19349663u ^ salt * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xffffffu) / static_cast<float>(0x1000000u);
}

WorldPiece roundPlant(const char* name, MeshShape shape, Vec3 centre, float radius, float height, const char* material,
                      bool solid, int segments) {
  MeshDesc mesh;
  mesh.shape = shape;
  mesh.radius = radius;
  mesh.height = height;
  mesh.segments = segments;
  return makePiece(name, centre, mesh, material, solid);
}

}  // namespace

void addTree(std::vector<WorldPiece>& out, Vec3 foot, float size) {
  // At size 1 the trunk ends at 3.2 m and the crown spans 2.5 to 7.1 m, so the two overlap. Only
  // the trunk is solid.
  const float trunk = 3.2f * size;
  out.push_back(roundPlant("TreeTrunk", MeshShape::Cylinder, foot + Vec3{0, trunk / 2, 0}, 0.22f * size, trunk, "Bark", true, 6));
  out.push_back(roundPlant("TreeCrown", MeshShape::Sphere, foot + Vec3{0, trunk + 1.6f * size, 0}, 2.3f * size, 0, "Leaves",
                           false, 8));
}

std::vector<WorldPiece> layOutRoadside(const std::vector<Vec3>& line, float roadWidth, const TerrainShape& shape) {
  std::vector<WorldPiece> out;
  float total = 0;
  for (size_t i = 1; i < line.size(); ++i) total += distance(line[i - 1], line[i]);
  float along = 0;
  for (size_t i = 1; i < line.size(); ++i) {
    const Vec3 a = line[i - 1], b = line[i];
    const float length = distance(a, b);
    const Vec3 across = Vec3{b.z - a.z, 0, a.x - b.x}.normalized();
    // Carries the spacing over from earlier segments: with 50 m behind, s starts at 4 and the
    // plant stands at 54, a multiple of 18. The outer fmod turns a full 18 into 0.
    for (float s = std::fmod(kSpacing - std::fmod(along, kSpacing), kSpacing); s < length; s += kSpacing) {
      const float at = along + s;
      if (at < kEndGap || at > total - kEndGap) continue;
      const Vec3 middle = a + (b - a) * (s / length);
      for (float side : {-1.0f, 1.0f}) {
        const float pick = scatter(middle.x, middle.z, side > 0 ? 1 : 2);
        if (pick < 0.25f) continue;  // gaps
        // For a 10 m road this is 9 to 17 m from the centre line.
        const Vec3 flat = middle + across * (side * (roadWidth / 2 + kSetBack + kSpread * scatter(middle.z, middle.x, 3)));
        if (shape.waterDepth(flat.x, flat.z) > 0) continue;
        const Vec3 foot{flat.x, shape.height(flat.x, flat.z) - 0.1f, flat.z};
        if (pick < 0.55f) out.push_back(roundPlant("Bush", MeshShape::Sphere, foot + Vec3{0, 0.5f, 0}, 1.1f, 0, "Leaves", false, 8));
        else addTree(out, foot, 0.8f + 0.5f * scatter(flat.x, flat.z, 4));
      }
    }
    along += length;
  }
  return out;
}

}  // namespace ravo
