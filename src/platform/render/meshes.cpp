// Mesh generation: the shapes MeshRenderer draws, built in object space.
#include <algorithm>

#include "platform/render/render.h"

namespace ravo {

namespace {

// Collects vertices and triangles. Each triangle is wound to face the way its vertices' normals
// point (clockwise seen from the front in our left-handed frame), so shapes need not care.
class MeshBuilder {
 public:
  uint32_t vertex(const Vec3& p, const Vec3& n, Vec2 uv) {
    mesh_.positions.push_back(p);
    mesh_.normals.push_back(n.normalized());
    mesh_.uvs.push_back({std::clamp(uv.x, 0.0f, 1.0f), std::clamp(uv.y, 0.0f, 1.0f)});
    return static_cast<uint32_t>(mesh_.positions.size() - 1);
  }
  void triangle(uint32_t a, uint32_t b, uint32_t c) {
    const Vec3& pa = mesh_.positions[a];
    const Vec3 facing = cross(mesh_.positions[b] - pa, mesh_.positions[c] - pa);
    const Vec3 normal = mesh_.normals[a] + mesh_.normals[b] + mesh_.normals[c];
    if (dot(facing, normal) < 0) std::swap(b, c);
    mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
  }
  void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {  // a b c d round the edge
    triangle(a, b, c);
    triangle(a, c, d);
  }
  void startPart() {
    closePart();
    partStart_ = static_cast<uint32_t>(mesh_.indices.size());
  }
  MeshData finish() {
    closePart();
    if (mesh_.parts.empty()) mesh_.parts.push_back({0, 0});
    if (!mesh_.positions.empty()) {
      mesh_.boundsMin = mesh_.boundsMax = mesh_.positions.front();
      for (const Vec3& p : mesh_.positions) {
        mesh_.boundsMin = minOf(mesh_.boundsMin, p);
        mesh_.boundsMax = maxOf(mesh_.boundsMax, p);
      }
    }
    return std::move(mesh_);
  }
  // Transforms everything built so far (a rotation keeps the windings right).
  void rotate(const Quat& q) {
    for (Vec3& p : mesh_.positions) p = q * p;
    for (Vec3& n : mesh_.normals) n = q * n;
  }

 private:
  void closePart() {
    const auto end = static_cast<uint32_t>(mesh_.indices.size());
    if (end > partStart_) mesh_.parts.push_back({partStart_, end - partStart_});
    partStart_ = end;
  }
  MeshData mesh_;
  uint32_t partStart_ = 0;
};

Vec3 ringDirection(int i, int segments) {
  const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
  return {std::sin(a), 0, std::cos(a)};
}

void box(MeshBuilder& b, const Vec3& size) {
  const Vec3 h = size * 0.5f;
  const Vec3 axes[3] = {Vec3::right(), Vec3::up(), Vec3::forward()};
  for (int axis = 0; axis < 3; ++axis) {
    for (float side : {1.0f, -1.0f}) {
      const Vec3 n = axes[axis] * side;
      const Vec3 u = axes[(axis + 1) % 3], v = axes[(axis + 2) % 3];
      uint32_t corner[4];
      const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
      for (int k = 0; k < 4; ++k)
        corner[k] = b.vertex(scale(n + u * su[k] + v * sv[k], h), n, {(su[k] + 1) / 2, (1 - sv[k]) / 2});
      b.quad(corner[0], corner[1], corner[2], corner[3]);
    }
  }
}

void plane(MeshBuilder& b, const Vec3& size) {
  const float x = size.x * 0.5f, z = size.z * 0.5f;
  const uint32_t a = b.vertex({-x, 0, -z}, Vec3::up(), {0, 1}), c = b.vertex({x, 0, -z}, Vec3::up(), {1, 1});
  const uint32_t d = b.vertex({x, 0, z}, Vec3::up(), {1, 0}), e = b.vertex({-x, 0, z}, Vec3::up(), {0, 0});
  b.quad(a, c, d, e);
}

// A tube side of `segments` quads from y = bottom to y = top, with a seam column for the UVs.
void tubeSide(MeshBuilder& b, float radius, float bottom, float top, int segments) {
  uint32_t prevLow = 0, prevHigh = 0;
  for (int i = 0; i <= segments; ++i) {
    const Vec3 d = ringDirection(i, segments);
    const float u = static_cast<float>(i) / static_cast<float>(segments);
    const uint32_t low = b.vertex(d * radius + Vec3(0, bottom, 0), d, {u, 1});
    const uint32_t high = b.vertex(d * radius + Vec3(0, top, 0), d, {u, 0});
    if (i > 0) b.quad(prevLow, low, high, prevHigh);
    prevLow = low;
    prevHigh = high;
  }
}

void disc(MeshBuilder& b, float radius, float y, const Vec3& normal, int segments) {
  const uint32_t centre = b.vertex({0, y, 0}, normal, {0.5f, 0.5f});
  uint32_t first = 0, prev = 0;
  for (int i = 0; i < segments; ++i) {
    const Vec3 d = ringDirection(i, segments);
    const uint32_t v = b.vertex(d * radius + Vec3(0, y, 0), normal, {0.5f + 0.5f * d.x, 0.5f - 0.5f * d.z});
    if (i == 0) first = v;
    else b.triangle(centre, prev, v);
    prev = v;
  }
  b.triangle(centre, prev, first);
}

void cylinder(MeshBuilder& b, float radius, float height, int segments) {
  tubeSide(b, radius, -height / 2, height / 2, segments);
  b.startPart();
  disc(b, radius, height / 2, Vec3::up(), segments);
  disc(b, radius, -height / 2, -Vec3::up(), segments);
}

// A latitude-longitude sphere; rows above the equator rise by `stretch`, rows below sink by it
// (a capsule when stretch > 0). The equator row is doubled when stretched.
void roundShape(MeshBuilder& b, float radius, float stretch, int segments) {
  const int half = std::max(2, segments / 4);  // rows per hemisphere
  const float totalHeight = 2 * (radius + stretch);
  std::vector<uint32_t> previous;
  for (int hemisphere = 0; hemisphere < 2; ++hemisphere) {
    const int firstRow = hemisphere == 0 ? 0 : half;
    const int lastRow = hemisphere == 0 ? half : 2 * half;
    const float offset = hemisphere == 0 ? stretch : -stretch;
    for (int row = firstRow; row <= lastRow; ++row) {
      if (hemisphere == 1 && row == half && stretch <= 0) continue;  // equator already made
      const float polar = kPi * static_cast<float>(row) / static_cast<float>(2 * half);
      std::vector<uint32_t> current;
      for (int i = 0; i <= segments; ++i) {
        const Vec3 d = ringDirection(i, segments);
        const Vec3 n = d * std::sin(polar) + Vec3(0, std::cos(polar), 0);
        const Vec3 p = n * radius + Vec3(0, offset, 0);
        const float v = (radius + stretch - p.y) / totalHeight;
        current.push_back(b.vertex(p, n, {static_cast<float>(i) / static_cast<float>(segments), v}));
      }
      if (!previous.empty())
        for (int i = 0; i < segments; ++i) {
          const auto k = static_cast<size_t>(i);
          b.quad(previous[k], previous[k + 1], current[k + 1], current[k]);
        }
      previous = std::move(current);
    }
  }
}

void roadStrip(MeshBuilder& b, const std::vector<Vec3>& path, float width) {
  if (path.size() < 2) return;
  float total = 0;
  for (size_t i = 1; i < path.size(); ++i) total += distance(path[i - 1], path[i]);
  if (total <= kEpsilon) return;
  float along = 0;
  uint32_t prevLeft = 0, prevRight = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    if (i > 0) along += distance(path[i - 1], path[i]);
    const Vec3 tangent = path[std::min(i + 1, path.size() - 1)] - path[i > 0 ? i - 1 : 0];
    Vec3 right = cross(Vec3::up(), Vec3(tangent.x, 0, tangent.z)).normalized();
    if (right == Vec3::zero()) right = Vec3::right();
    const float v = along / total;
    const uint32_t left = b.vertex(path[i] - right * (width / 2), Vec3::up(), {0, v});
    const uint32_t rightIndex = b.vertex(path[i] + right * (width / 2), Vec3::up(), {1, v});
    if (i > 0) b.quad(prevLeft, prevRight, rightIndex, left);
    prevLeft = left;
    prevRight = rightIndex;
  }
}

// A grid of quads with one vertex per corner; normals from the neighbouring heights.
void heightField(MeshBuilder& b, const Vec3& size, int cells, const std::vector<float>& heights) {
  const int n = cells + 1;
  const auto h = [&](int ix, int iz) {
    const size_t i = static_cast<size_t>(std::clamp(iz, 0, cells) * n + std::clamp(ix, 0, cells));
    return i < heights.size() ? heights[i] : 0.0f;
  };
  const float dx = size.x / static_cast<float>(cells), dz = size.z / static_cast<float>(cells);
  for (int iz = 0; iz < n; ++iz)
    for (int ix = 0; ix < n; ++ix) {
      const Vec3 normal{(h(ix - 1, iz) - h(ix + 1, iz)) / (2 * dx), 1, (h(ix, iz - 1) - h(ix, iz + 1)) / (2 * dz)};
      const float u = static_cast<float>(ix) / static_cast<float>(cells), v = static_cast<float>(iz) / static_cast<float>(cells);
      b.vertex({-size.x / 2 + static_cast<float>(ix) * dx, h(ix, iz), -size.z / 2 + static_cast<float>(iz) * dz}, normal,
               {u, 1 - v});
    }
  for (int iz = 0; iz < cells; ++iz)
    for (int ix = 0; ix < cells; ++ix) {
      const auto at = [n](int x, int z) { return static_cast<uint32_t>(z * n + x); };
      b.quad(at(ix, iz), at(ix + 1, iz), at(ix + 1, iz + 1), at(ix, iz + 1));
    }
}

}  // namespace

MeshData generateMesh(const MeshDesc& desc) {
  MeshBuilder b;
  const int segments = std::clamp(desc.segments, 3, 256);
  const float radius = std::max(desc.radius, 0.0f);
  switch (desc.shape) {
    case MeshShape::Box: box(b, desc.size); break;
    case MeshShape::Plane: plane(b, desc.size); break;
    case MeshShape::Cylinder: cylinder(b, radius, desc.height, segments); break;
    case MeshShape::Sphere: roundShape(b, radius, 0, segments); break;
    case MeshShape::Capsule: roundShape(b, radius, std::max(desc.height / 2 - radius, 0.0f), segments); break;
    case MeshShape::RoadStrip: roadStrip(b, desc.path, desc.size.x); break;
    case MeshShape::HeightField: heightField(b, desc.size, std::clamp(desc.segments, 1, 256), desc.heights); break;
    case MeshShape::Wheel:
      cylinder(b, radius, desc.width, segments);
      b.rotate(Quat::fromAxisAngle(Vec3::forward(), 90));  // axle along x
      break;
  }
  return b.finish();
}

}  // namespace ravo
