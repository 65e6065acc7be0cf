#include "platform/packages/world/world_tiles.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/collider_components.h"
#include "platform/render/render.h"

namespace ravo {

namespace {

// Components a piece may carry: what draws and what collides, none of which moves or thinks.
bool isStillComponent(const Component& c) {
  return dynamic_cast<const MeshRenderer*>(&c) || dynamic_cast<const Collider*>(&c) || dynamic_cast<const Light*>(&c);
}

// Untagged, carrying only still components, with only such objects below.
bool isStill(const Object& o) {
  if (!o.compareTag("Untagged")) return false;
  for (const auto& c : o.components())
    if (!isStillComponent(*c)) return false;
  return std::all_of(o.children().begin(), o.children().end(), [](const Object* c) { return isStill(*c); });
}

// m on the ground plane from `center` to the farthest point of any shape at or below `o`.
float reachOf(const Object& o, const Vec3& center) {
  const Vec3 d = o.position() - center;
  const float offset = std::sqrt(d.x * d.x + d.z * d.z);
  float reach = 0;
  for (const auto& c : o.components()) {
    if (const auto* r = dynamic_cast<const MeshRenderer*>(c.get())) reach = std::max(reach, offset + meshReach(*r));
    if (const auto* k = dynamic_cast<const Collider*>(c.get())) reach = std::max(reach, offset + k->reach());
  }
  for (const Object* child : o.children()) reach = std::max(reach, reachOf(*child, center));
  return reach;
}

}  // namespace

void WorldTiles::describe(TypeBuilder<WorldTiles>& t) {
  t.field("tileSize", &WorldTiles::tileSize, "m");
  t.field("onRadius", &WorldTiles::onRadius, "m");
  t.field("offRadius", &WorldTiles::offRadius, "m");
}

// ============================================================================ bucketing

int WorldTiles::cellOf(float metres) const { return static_cast<int>(std::floor(metres / tileSize)); }

void WorldTiles::onFirstFrame() {
  if (!(tileSize > 0)) {
    logWarning("WorldTiles on \"" + object().name() + "\": tileSize must be above 0; streaming is off");
    setEnabled(false);
    return;
  }
  for (Object* child : object().children()) bucket(*child);
  bucketed_ = true;
  for (size_t i = 0; i < tiles_.size(); ++i) on_.push_back(i);  // everything starts on
  logInfo("WorldTiles: " + std::to_string(pieces_.size()) + " pieces in " + std::to_string(tiles_.size()) + " tiles of " +
          std::to_string(static_cast<int>(tileSize)) + " m");
  onFrame();
}

void WorldTiles::bucket(Object& o) {
  if (o.getComponent<StreamedWithTiles>()) return addPiece(o);
  if (o.components().empty() && o.compareTag("Untagged")) {  // a group: look through it
    for (Object* child : o.children()) bucket(*child);
    return;
  }
  if (isStill(o)) return addPiece(o);
  bucketMarked(o);
}

// Below an object that is never switched, only what is marked to stream is.
void WorldTiles::bucketMarked(Object& o) {
  for (Object* child : o.children()) {
    if (child->getComponent<StreamedWithTiles>()) addPiece(*child);
    else bucketMarked(*child);
  }
}

size_t WorldTiles::tileAt(int x, int z) {
  auto [it, added] = byCell_.try_emplace(cellKey(x, z), tiles_.size());
  if (added) tiles_.push_back({x, z, {}, true});
  return it->second;
}

void WorldTiles::addPiece(Object& piece) {
  const Vec3 p = piece.position();
  const float reach = reachOf(piece, p);
  const auto index = static_cast<uint32_t>(pieces_.size());
  pieces_.push_back({&piece, 0});
  for (int x = cellOf(p.x - reach); x <= cellOf(p.x + reach); ++x)
    for (int z = cellOf(p.z - reach); z <= cellOf(p.z + reach); ++z) {
      tiles_[tileAt(x, z)].pieces.push_back(index);
      ++pieces_[index].tilesOn;  // every tile starts on
    }
  const int group = static_cast<int>(tileAt(cellOf(p.x), cellOf(p.z))) + 1;  // 0: the back end's default
  for (MeshRenderer* r : piece.getComponentsInChildren<MeshRenderer>(true)) r->batchGroup = group;
}

// ============================================================================ streaming

Object* WorldTiles::focus() const {
  if (Object* player = world().findWithTag("Player")) return player;
  return world().findWithTag("MainCamera");
}

float WorldTiles::distanceTo(const Tile& tile, const Vec3& p) const {
  const float minX = static_cast<float>(tile.x) * tileSize, minZ = static_cast<float>(tile.z) * tileSize;
  const float dx = std::max({minX - p.x, 0.0f, p.x - (minX + tileSize)});
  const float dz = std::max({minZ - p.z, 0.0f, p.z - (minZ + tileSize)});
  return std::sqrt(dx * dx + dz * dz);
}

void WorldTiles::onFrame() {
  if (!bucketed_) return;
  const Object* f = focus();
  if (!f) return;
  const Vec3 p = f->position();
  if (staysStill(p)) return;
  stream(p);
  checkedAt_ = p;
  stillReach_ = stillReach(p);
  checkedSize_ = tileSize;
  checkedOn_ = onRadius;
  checkedOff_ = offRadius;
}

bool WorldTiles::staysStill(const Vec3& p) const {
  if (!(stillReach_ > 0) || tileSize != checkedSize_ || onRadius != checkedOn_ || offRadius != checkedOff_) return false;
  const float dx = p.x - checkedAt_.x, dz = p.z - checkedAt_.z;
  return dx * dx + dz * dz < stillReach_ * stillReach_;  // false for a focus gone NaN
}

// A tile's distance changes by at most as much as the focus moves, so none switches while the
// focus stays nearer than the least of: for a tile on, offRadius less its distance; for a tile
// off, its distance less onRadius. Tiles off beyond onRadius + tileSize are not looked at: the
// reach is kept below tileSize. The margin covers the rounding of the distances (far below a
// millimetre per kilometre from the origin).
float WorldTiles::stillReach(const Vec3& p) const {
  const float off = std::max(offRadius, onRadius);
  float reach = tileSize;
  for (size_t index : on_) reach = std::min(reach, off - distanceTo(tiles_[index], p));
  const float look = onRadius + tileSize;
  const int x0 = cellOf(p.x - look), x1 = cellOf(p.x + look);
  const int z0 = cellOf(p.z - look), z1 = cellOf(p.z + look);
  for (int x = x0; x <= x1; ++x)
    for (int z = z0; z <= z1; ++z) {
      auto it = byCell_.find(cellKey(x, z));
      if (it != byCell_.end() && !tiles_[it->second].on) reach = std::min(reach, distanceTo(tiles_[it->second], p) - onRadius);
    }
  const float margin = 1e-3f + 1e-5f * (std::fabs(p.x) + std::fabs(p.z) + look + off);
  return reach - margin;
}

// Off: the tiles now on that are beyond offRadius. On: the cells within onRadius of the focus.
// Both walks are bounded by the radii, whatever the size of the world.
void WorldTiles::stream(const Vec3& p) {
  const float off = std::max(offRadius, onRadius);
  for (size_t i = 0; i < on_.size();) {
    const size_t index = on_[i];
    if (distanceTo(tiles_[index], p) > off) {
      switchTile(index, false);  // swap-removes on_[i]: look at the same place again
    } else {
      ++i;
    }
  }
  const int x0 = cellOf(p.x - onRadius), x1 = cellOf(p.x + onRadius);
  const int z0 = cellOf(p.z - onRadius), z1 = cellOf(p.z + onRadius);
  for (int x = x0; x <= x1; ++x)
    for (int z = z0; z <= z1; ++z) {
      auto it = byCell_.find(cellKey(x, z));
      if (it != byCell_.end() && !tiles_[it->second].on && distanceTo(tiles_[it->second], p) <= onRadius)
        switchTile(it->second, true);
    }
}

void WorldTiles::switchTile(size_t index, bool on) {
  Tile& tile = tiles_[index];
  tile.on = on;
  if (on) {
    on_.push_back(index);
  } else {
    auto it = std::find(on_.begin(), on_.end(), index);
    *it = on_.back();
    on_.pop_back();
  }
  for (uint32_t i : tile.pieces) {
    Piece& piece = pieces_[i];
    piece.tilesOn += on ? 1 : -1;
    Object* o = piece.object.get();
    if (!o) continue;  // destroyed since
    if (on && piece.tilesOn == 1) o->setStreamedOut(false);
    if (!on && piece.tilesOn == 0 && o->isChildOf(object())) o->setStreamedOut(true);  // unless taken out from under the root
  }
}

void WorldTiles::switchAllOn() {
  for (size_t i = 0; i < tiles_.size(); ++i)
    if (!tiles_[i].on) switchTile(i, true);
}

void WorldTiles::onEnabled() {
  if (bucketed_) onFrame();
}

void WorldTiles::onDisabled() {
  switchAllOn();
  stillReach_ = -1;  // everything is on now: the next frame checks
}

bool WorldTiles::isOnAt(const Vec3& point) const {
  auto it = byCell_.find(cellKey(cellOf(point.x), cellOf(point.z)));
  return it == byCell_.end() || tiles_[it->second].on;
}

}  // namespace ravo
