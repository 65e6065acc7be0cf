/*
 * Replaces the flat mesh of each water piece with an animated surface and adds a trigger volume
 * for floating. Both are sized from the piece's own mesh bounds, widened by the bank, and both
 * take their depth from one pass over the terrain heights. The pieces must therefore exist under
 * the root before makeWaterSurfaces runs.
 */
#include "flow/water_surfaces.h"

#include "flow/world_terrain.h"
#include "platform/core/world.h"
#include "platform/physics/collider_components.h"
#include "platform/render/render.h"
#include "platform/render/water.h"
#include "vehicles/water_surface.h"

namespace ravo {

namespace {

constexpr float kCornerSpacing = 8;  // m between the surface's corners, where the bounds allow
constexpr int kMaxCells = 128;       // a side: the sea is kilometres across

void makeSurface(Object& piece, const TerrainShape& shape) {
  auto* flat = piece.getComponent<MeshRenderer>();
  if (!flat) return;
  const MeshData mesh = generateMesh(flat->mesh);
  const Vec3 lo = piece.transformPoint(mesh.boundsMin), hi = piece.transformPoint(mesh.boundsMax);
  const Vec3 centre = (lo + hi) * 0.5f;
  const float level = shape.water().waterLevel;
  // Out over the banks onto dry ground, so the shore fades out before the surface ends.
  const float margin = shape.water().bank;
  const Vec2 size{std::abs(hi.x - lo.x) + 2 * margin, std::abs(hi.z - lo.z) + 2 * margin};

  Object* surface = piece.world().createObject("Surface", &piece);
  surface->setPositionAndRotation({centre.x, level, centre.z}, Quat::identity());
  auto* water = surface->addComponent<Water>();
  water->size = size;
  // A 400 m side gets 50 cells; a pond still gets 4, and the sea stops at 128 with wider cells.
  water->cells = std::clamp(static_cast<int>(std::max(size.x, size.y) / kCornerSpacing), 4, kMaxCells);
  const int n = water->cornersPerSide();
  water->depths.reserve(static_cast<size_t>(n * n));
  // Starting at 1 keeps the trigger volume at least 1 m thick over shallow water.
  float deepest = 1;
  for (int iz = 0; iz < n; ++iz)
    for (int ix = 0; ix < n; ++ix) {
      const Vec3 p = surface->transformPoint(water->cornerPosition(ix, iz, 0));
      const float depth = level - shape.height(p.x, p.z);
      // Left signed: ground above the water level gives a negative depth.
      water->depths.push_back(depth);
      deepest = std::max(deepest, depth);
    }
  flat->setEnabled(false);  // the surface draws this water now

  auto* volume = piece.addComponent<BoxCollider>();
  volume->isTrigger = true;
  // Half the depth below the level puts the box's top at the surface: level -1 and deepest 3 span
  // -4 to -1.
  volume->center = piece.inverseTransformPoint({centre.x, level - deepest / 2, centre.z});
  volume->size = {size.x, deepest, size.y};
  piece.addComponent<WaterSurface>();
}

}  // namespace

void makeWaterSurfaces(Object& waterRoot, const TerrainShape& shape) {
  const std::vector<Object*> pieces = waterRoot.children();
  for (Object* piece : pieces) makeSurface(*piece, shape);
}

}  // namespace ravo
