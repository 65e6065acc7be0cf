// Merging the moving renderers that repeat into a few world-space sections a frame.
#include "platform/render/merged_draws.h"

#include <algorithm>

#include "platform/core/object.h"

namespace ravo {

namespace {
uint64_t placed = 0;  // one thread draws every world
}  // namespace

uint64_t MergedDraws::verticesPlaced() { return placed; }

// A texture or a blend other than Opaque decides first, even if the material also glows. Emission
// must exceed 0.01 in some channel to count, so (0.01, 0, 0) is still Painted.
MergedSurface mergedSurfaceOf(const MaterialDesc& m) {
  if (!m.mainTexture.empty() || m.blend != MaterialBlend::Opaque) return MergedSurface::Material;
  const bool glows = m.emission.r > 0.01f || m.emission.g > 0.01f || m.emission.b > 0.01f;
  return glows ? MergedSurface::Glowing : MergedSurface::Painted;
}

// A glowing section is unlit: it shows the emission over a little of the colour, as a lit
// emissive material does in shade.
Color mergedColorOf(const MaterialDesc& m) {
  switch (mergedSurfaceOf(m)) {
    case MergedSurface::Painted: return m.color;
    case MergedSurface::Glowing: {
      // Capped at 1: colour 0.5 with emission 0.4 gives 0.55, and with emission 0.95 it gives 1.
      const auto add = [](float c, float e) { return std::min(1.0f, c * 0.3f + e); };
      return {add(m.color.r, m.emission.r), add(m.color.g, m.emission.g), add(m.color.b, m.emission.b), 1};
    }
    case MergedSurface::Material: break;
  }
  // The section is drawn with its own material, so its vertices carry a neutral white.
  return Color::white();
}

Vec2 ColourPalette::uvOf(const Color& c) {
  // Rounds to the nearest of 256 levels, so 0.5 becomes 128. Colours that round to the same four
  // bytes share a texel.
  const auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
  const uint32_t key = byte(c.r) << 24 | byte(c.g) << 16 | byte(c.b) << 8 | byte(c.a);
  if (auto it = texels_.find(key); it != texels_.end()) return it->second;
  // The number of colours seen so far is the next free texel, filled row by row: with 65 known,
  // the next gets index 65, at x = 1, y = 1. The cap keeps the write inside the image.
  const int index = std::min(static_cast<int>(texels_.size()), kSide * kSide - 1);
  const int x = index % kSide, y = index / kSide;
  const Vec2 uv{(static_cast<float>(x) + 0.5f) / kSide, (static_cast<float>(y) + 0.5f) / kSide};
  uint8_t* texel = &image_.rgba[static_cast<size_t>(index) * 4];
  // Unpacks the key from its top byte down, which is r, g, b, a as the image stores them.
  for (int channel = 0; channel < 4; ++channel) texel[channel] = static_cast<uint8_t>(key >> (24 - 8 * channel));
  ++version_;
  return texels_[key] = uv;
}

// Two caches: known_ remembers each renderer's shape and skips making the key string while its
// mesh description is unchanged; shapes_ shares one generated shape between renderers with equal
// keys.
const MergedDraws::Shape& MergedDraws::shapeOf(const MeshRenderer& r) {
  Known& k = known_[&r];
  k.seen = builds_;
  if (k.shape && k.desc == r.mesh) return *k.shape;
  k.desc = r.mesh;
  std::shared_ptr<const Shape>& kept = shapes_[meshKey(r.mesh)];
  if (!kept) {
    auto shape = std::make_shared<Shape>();
    shape->data = generateMesh(r.mesh);
    for (const MeshPart& p : shape->data.parts) {
      Shape::Part& part = shape->parts.emplace_back();
      std::unordered_map<uint32_t, uint32_t> local;  // mesh vertex -> part vertex
      for (uint32_t i = p.firstIndex; i < p.firstIndex + p.indexCount; ++i) {
        const uint32_t v = shape->data.indices[i];
        // Gives each mesh vertex the next local number when first met: indices 7 8 9 7 9 10 become
        // 0 1 2 0 2 3, with vertices 7 8 9 10.
        auto [it, fresh] = local.try_emplace(v, static_cast<uint32_t>(part.vertices.size()));
        if (fresh) part.vertices.push_back(v);
        part.indices.push_back(it->second);
      }
    }
    kept = std::move(shape);
  }
  k.shape = kept;
  return *k.shape;
}

void MergedDraws::append(MergedSection& s, const Shape& shape, size_t part, const MeshRenderer& r, const Color& color) {
  const Object& o = r.object();
  const Mat4 toWorld = o.localToWorld();
  const Quat turn = o.rotation();
  const Vec3 scale = o.lossyScale();
  const auto first = static_cast<uint32_t>(s.positions.size());
  const Shape::Part& p = shape.parts[part];
  for (uint32_t v : p.vertices) {
    const Vec3 n = shape.data.normals[v];
    s.positions.push_back(toWorld.transformPoint(shape.data.positions[v]));
    // Normals are divided by the scale before turning, so they stay perpendicular to a stretched
    // surface: at scale (2, 1, 1), (0.71, 0.71, 0) becomes (0.45, 0.89, 0).
    s.normals.push_back((turn * Vec3(n.x / scale.x, n.y / scale.y, n.z / scale.z)).normalized());
    s.uvs.push_back(shape.data.uvs[v]);
    s.colors.push_back(color);
  }
  // Local indices shift past the vertices already in the section: with 24 there, 0 1 2 become 24
  // 25 26. So `first` must be taken before the pushes.
  for (uint32_t i : p.indices) s.indices.push_back(first + i);
  s.pieces.push_back({&r, first, static_cast<uint32_t>(p.vertices.size())});
  placed += p.vertices.size();
}

void MergedDraws::build(const World& world, MaterialLibrary& library, const QualityLevel& quality) {
  ++builds_;
  // Emptied but not removed, so the arrays keep their memory for the next frame; what stays empty
  // is dropped below.
  for (auto& [key, g] : groups_) {
    g.members.clear();
    for (MergedSection& s : g.sections) {
      s.positions.clear();
      s.normals.clear();
      s.uvs.clear();
      s.colors.clear();
      s.indices.clear();
      s.pieces.clear();
    }
  }
  const std::vector<Camera*> cameras = camerasInDrawOrder(world);
  for (const MeshRenderer* r : liveRenderers(world)) {
    if (!r->drawsMerged || r->isStatic || r->isDestroyed()) continue;
    if (std::none_of(cameras.begin(), cameras.end(), [&](const Camera* c) { return cameraDraws(*c, *r, quality); }))
      continue;
    const Object& o = r->object();
    MergedGroup& g = groups_[MergedKey{o.layer(), r->castShadows, r->receiveShadows}];
    g.members.push_back(r);
    const Shape& shape = shapeOf(*r);
    for (size_t part = 0; part < shape.parts.size(); ++part) {
      const std::string& name = r->materials.empty() ? std::string(MaterialLibrary::kFallback)
                                                     : r->materials[std::min(part, r->materials.size() - 1)].name;
      const MaterialDesc& m = library.material(name);
      const MergedSurface surface = mergedSurfaceOf(m);
      const std::string material = surface == MergedSurface::Material ? name : std::string();
      auto it = std::find_if(g.sections.begin(), g.sections.end(),
                             [&](const MergedSection& s) { return s.surface == surface && s.material == material; });
      if (it == g.sections.end()) {
        // Inserting at the sorted place keeps sections ordered by surface, then material,
        // whichever renderer comes first.
        it = g.sections.insert(std::upper_bound(g.sections.begin(), g.sections.end(), std::pair(surface, material),
                                                [](const auto& want, const MergedSection& s) {
                                                  return want < std::pair(s.surface, s.material);
                                                }),
                               MergedSection{surface, material, {}, {}, {}, {}, {}, {}});
      }
      append(*it, shape, part, *r, mergedColorOf(m));
    }
  }
  for (auto it = groups_.begin(); it != groups_.end();) {
    MergedGroup& g = it->second;
    // This has to come before the bounds, which start from the first section's first vertex.
    // Starting from a real vertex also keeps the world origin out of the box.
    std::erase_if(g.sections, [](const MergedSection& s) { return s.indices.empty(); });
    if (g.sections.empty()) {  // no members, or none with triangles
      it = groups_.erase(it);
      continue;
    }
    g.boundsMin = g.boundsMax = g.sections.front().positions.front();
    for (const MergedSection& s : g.sections)
      for (const Vec3& p : s.positions) {
        g.boundsMin = {std::min(g.boundsMin.x, p.x), std::min(g.boundsMin.y, p.y), std::min(g.boundsMin.z, p.z)};
        g.boundsMax = {std::max(g.boundsMax.x, p.x), std::max(g.boundsMax.y, p.y), std::max(g.boundsMax.z, p.z)};
      }
    ++it;
  }
  // Forgets renderers not merged in this build, so known_ does not hold on to pointers of
  // destroyed ones. Their shapes stay in shapes_ for reuse.
  std::erase_if(known_, [&](const auto& entry) { return entry.second.seen != builds_; });
}

}  // namespace ravo
