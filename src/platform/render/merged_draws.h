// MergedDraws: the moving renderers that repeat (traffic cars, their wheels and lamps, walkers)
// drawn together, a few draws for all of them instead of one per part.
//
// A MeshRenderer with `drawsMerged` (and not `isStatic`) gets no mesh of its own: once per frame
// a back end calls build(), which places every such renderer's triangles in world space and
// gathers them per layer and shadow flags (a MergedGroup) into a few sections, one draw each:
//   - Painted: opaque, untextured materials without emission (paint, glass, trim, skin, shirts):
//     the material's colour goes with each vertex, so every car's paint and every figure's shirt
//     share one lit section whatever their colour (drawn through a ColourPalette texture);
//   - Glowing: untextured materials with emission (lamps switched on, indicators): unlit, in the
//     colour the lamp shows;
//   - Material: textured, transparent or cut-out materials keep their own material, one section
//     per material for all renderers using it ("Wheel": every wheel of every car in one draw).
// A renderer is merged only while some camera draws it (its layer, within the quality's draw
// distance: cameraDraws), so far traffic costs nothing. The generated shapes are kept per mesh
// description; only the placing is redone each frame, which is cheap next to a draw call on any
// renderer (and the only way to batch moving parts on OGRE 1.12's shader generator, whose
// lighting and shadow stages do not read per-instance transforms).
//
// The headless back end never builds: merging costs a frame nothing there.
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/render.h"

namespace ravo {

enum class MergedSurface { Painted, Glowing, Material };

// One draw: triangles of many renderers in world space (engine frame), with per-vertex colours.
struct MergedSection {
  MergedSurface surface = MergedSurface::Painted;
  std::string material;  // Material: the library's material; otherwise ""
  std::vector<Vec3> positions;  // world space, m
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<Color> colors;     // Painted and Glowing: the material's look; Material: white
  std::vector<uint32_t> indices; // triangles, wound as generated (clockwise seen from the front)
  struct Piece {
    const MeshRenderer* renderer = nullptr;
    uint32_t firstVertex = 0, vertexCount = 0;  // its vertices in the arrays above
  };
  std::vector<Piece> pieces;  // what each renderer put in, in order
};

struct MergedKey {
  int layer = 0;
  bool castShadows = true;
  bool receiveShadows = true;
  auto operator<=>(const MergedKey&) const = default;
};

struct MergedGroup {
  std::vector<MergedSection> sections;  // sorted by surface, then material
  std::vector<const MeshRenderer*> members;  // in the order merged
  Vec3 boundsMin, boundsMax;            // world space, m
};

class MergedDraws {
 public:
  // Merges the world's live merged renderers that some camera draws at `quality`. Groups left
  // without members are removed.
  void build(const World& world, MaterialLibrary& library, const QualityLevel& quality);
  const std::map<MergedKey, MergedGroup>& groups() const { return groups_; }
  // Vertices placed by every MergedDraws of the process since it started (for tests).
  static uint64_t verticesPlaced();
  size_t shapesKept() const { return shapes_.size(); }

 private:
  // A generated mesh split into its parts, each with its own vertices and local indices.
  struct Shape {
    struct Part {
      std::vector<uint32_t> vertices;  // indices into data's vertex arrays
      std::vector<uint32_t> indices;   // into `vertices`
    };
    MeshData data;
    std::vector<Part> parts;
  };
  struct Known {
    MeshDesc desc;
    std::shared_ptr<const Shape> shape;
    uint64_t seen = 0;  // the build it was last merged in
  };
  const Shape& shapeOf(const MeshRenderer& r);
  void append(MergedSection& s, const Shape& shape, size_t part, const MeshRenderer& r, const Color& color);

  std::map<MergedKey, MergedGroup> groups_;
  std::map<std::string, std::shared_ptr<const Shape>> shapes_;  // by mesh key
  std::unordered_map<const MeshRenderer*, Known> known_;
  uint64_t builds_ = 0;
};

// The colours of the Painted and Glowing sections as texels of one small texture, so those
// sections are drawn as a plain textured material (lit by every kind of light on every render
// system, which vertex colours are not on OGRE 1.12's generated shaders): a colour's vertices
// take the uv of its texel. Colours are given texels as they are first seen; when the texture is
// full, new colours share the last texel.
class ColourPalette {
 public:
  static constexpr int kSide = 64;  // texels a side
  Vec2 uvOf(const Color& colour);   // the middle of the colour's texel
  const TextureImage& image() const { return image_; }
  uint64_t version() const { return version_; }  // bumped when a texel is given a colour

 private:
  std::map<uint32_t, Vec2> texels_;  // RGBA8 -> uv
  TextureImage image_{kSide, kSide, std::vector<uint8_t>(kSide * kSide * 4, 255)};
  uint64_t version_ = 1;
};

// Which section a material goes into, and the colour its vertices carry there.
MergedSurface mergedSurfaceOf(const MaterialDesc& m);
Color mergedColorOf(const MaterialDesc& m);

}  // namespace ravo
