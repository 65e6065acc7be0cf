// WorldTiles: tile streaming for a big static world, so that the cost of a frame does not grow
// with the size of the world. Put it on the root of the world's static pieces (the object whose
// children are the buildings, pavements and roads); the game's components never call it.
//
// Life cycle:
//   - first frame: the ground plane (x, z) is cut into square tiles of `tileSize` metres and the
//     pieces below the root are bucketed, each with its whole subtree, into every tile that the
//     square round its shapes (renderers' and colliders' reach) touches: a piece is on while any
//     of its tiles is on, so a long road or a piece across a border never goes missing;
//   - every frame: it follows the focus (the active object tagged "Player", else the one tagged
//     "MainCamera"; with neither, nothing changes) and switches tiles: a tile comes on when its
//     nearest point is within `onRadius` of the focus, and goes off when it is farther than
//     `offRadius` (taken as at least onRadius). The band between the two keeps a tile at a border
//     from flapping. The work is the tiles round the focus, not the objects of the world, and
//     only when the focus has moved far enough that a tile could switch: each check works out
//     how far the focus may go on the ground plane before the nearest tile's distance could
//     cross its radius (less a margin for rounding), and frames within that are skipped, so a
//     tile switches in the same frame as if every frame were checked;
//   - disabled or destroyed: every tile is switched back on.
//
// Switching off streams a piece out (Object::setStreamedOut): its renderers, lights and colliders
// get their disabled handlers, so it is not drawn, its static colliders leave the physics world
// and queries miss it; switched on again it draws and collides as before. The game's own
// activeSelf is untouched. Static renderers get the tile of their piece's position as batch
// group, so batches follow tiles and a tile switched off costs no draw calls.
//
// Which objects are pieces: an untagged object whose components are all MeshRenderers, Colliders
// and Lights, with only pieces and empty objects below it. Untagged empty objects are looked through.
// Everything else, and all below it, is never switched: objects with a rigid body (vehicles,
// traffic), with any other component (people on waypoint routes, lamps with behaviour), or with a
// tag (the game finds those by tag). An object carrying StreamedWithTiles is a piece whatever
// else it carries or whatever it is below (people walking the pavements or street lamps
// watching the clock far from the player need do nothing): it goes in
// the tiles round where it stands at the first frame, so it should keep near there. Objects
// created under the root after the first frame (job
// markers, say) are left alone: always on, the game's to manage. A piece moved by code stays in
// the tiles it started in; one taken out from under the root is no longer switched off.
//
// Colliders of a tile switched on join the physics world at the next physics step. Bodies on
// pieces: one asleep (a parked car that has settled) stays where it is while the tile under it is
// off; one awake there loses its support, so ground under bodies that stay awake far from the
// player belongs outside the root. Traffic is kept nearer the player than the tiles reach.
//
// Sections: settings, state for tests and tools.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflection.h"

namespace ravo {

// Marks an object below a WorldTiles root to be streamed with the tiles despite its behaviour.
class StreamedWithTiles : public Component {
 public:
  static void describe(TypeBuilder<StreamedWithTiles>&) {}
};

class WorldTiles : public Component {
 public:
  // ========================================================================== settings
  float tileSize = 200;   // m, side of a square tile
  float onRadius = 600;   // m, from the focus to a tile's nearest point: nearer tiles come on
  float offRadius = 700;  // m, tiles farther than this go off (>= onRadius)

  // ========================================================================== state
  int tileCount() const { return static_cast<int>(tiles_.size()); }  // tiles holding pieces
  int tilesOn() const { return static_cast<int>(on_.size()); }
  int pieceCount() const { return static_cast<int>(pieces_.size()); }
  bool isOnAt(const Vec3& point) const;   // the tile under `point` is on (true where no tile is)

  static void describe(TypeBuilder<WorldTiles>& t);

 protected:
  void onFirstFrame() override;
  void onEnabled() override;
  void onFrame() override;
  void onDisabled() override;

 private:
  struct Piece {
    Ref<Object> object;
    int tilesOn = 0;                  // of the tiles it touches; streamed out at 0
  };
  struct Tile {
    int x = 0, z = 0;                 // cell, in tiles from the origin
    std::vector<uint32_t> pieces;     // indices into pieces_
    bool on = true;
  };
  static int64_t cellKey(int x, int z) { return (static_cast<int64_t>(x) << 32) ^ static_cast<uint32_t>(z); }
  int cellOf(float metres) const;
  void bucket(Object& o);             // o and what is below it
  void bucketMarked(Object& o);       // only the marked objects below o
  void addPiece(Object& piece);
  size_t tileAt(int x, int z);        // the tile of a cell, made when new
  Object* focus() const;
  float distanceTo(const Tile& tile, const Vec3& point) const;  // m, on the ground plane
  void stream(const Vec3& focusPoint);
  float stillReach(const Vec3& focusPoint) const;  // m the focus may move before a tile could switch
  bool staysStill(const Vec3& focusPoint) const;   // within the reach of the last check, same settings
  void switchTile(size_t index, bool on);
  void switchAllOn();

  std::vector<Piece> pieces_;
  std::vector<Tile> tiles_;
  std::unordered_map<int64_t, size_t> byCell_;  // cell -> index into tiles_
  std::vector<size_t> on_;                      // indices of the tiles switched on
  bool bucketed_ = false;
  // The last check: where the focus stood, how far it may move from there (below 0: check the
  // next frame) and the settings the reach was worked out with.
  Vec3 checkedAt_;
  float stillReach_ = -1;
  float checkedSize_ = 0, checkedOn_ = 0, checkedOff_ = 0;
};

}  // namespace ravo
