// Mesh generation: the shapes MeshRenderer draws, built in object space.
#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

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

struct PathPoint {
  Vec3 position;
  Vec3 right;  // unit, horizontal, across the path
};

// The point `at` metres along a path, and which way is across it there.
PathPoint alongPath(const std::vector<Vec3>& path, float at) {
  size_t i = 1;
  for (; i + 1 < path.size() && at > distance(path[i - 1], path[i]); ++i) at -= distance(path[i - 1], path[i]);
  const Vec3 step = path[i] - path[i - 1];
  const float length = std::max(step.length(), kEpsilon);
  Vec3 right = cross(Vec3::up(), Vec3(step.x, 0, step.z)).normalized();
  if (right == Vec3::zero()) right = Vec3::right();
  return {path[i - 1] + step * (std::clamp(at, 0.0f, length) / length), right};
}

// Dashes `dash` m long with gaps as long along the path, each a flat quad (0..1 across and along).
void dashes(MeshBuilder& b, const std::vector<Vec3>& path, float width, float total, float dash) {
  const int count = static_cast<int>(std::ceil(total / (2 * dash)));
  for (int k = 0; k < count && k < 100000; ++k) {
    const float start = 2 * dash * static_cast<float>(k), end = std::min(start + dash, total);
    const PathPoint a = alongPath(path, start), c = alongPath(path, end);
    const float half = width / 2;
    b.quad(b.vertex(a.position - a.right * half, Vec3::up(), {0, 1}), b.vertex(a.position + a.right * half, Vec3::up(), {1, 1}),
           b.vertex(c.position + c.right * half, Vec3::up(), {1, 0}), b.vertex(c.position - c.right * half, Vec3::up(), {0, 0}));
  }
}

void roadStrip(MeshBuilder& b, const std::vector<Vec3>& path, float width, float dash) {
  if (path.size() < 2) return;
  float total = 0;
  for (size_t i = 1; i < path.size(); ++i) total += distance(path[i - 1], path[i]);
  if (total <= kEpsilon) return;
  if (dash > 0) return dashes(b, path, width, total, std::max(dash, total / 100000));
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

// A building: four walls of whole window tiles, `repeat` m each, from the bottom up; then the
// roof. The texture holds `variants` facades side by side, each `tilesPerImage` tiles a side, so
// a wall is cut into quads of at most that many tiles, each mapped inside its own facade (a
// texture repeats only whole, not one part of it).
void building(MeshBuilder& b, const Vec3& size, float repeat, int tilesPerImage, int variant, int variants) {
  const Vec3 h = size * 0.5f;
  const float tile = std::max(repeat, 0.1f);
  const int perImage = std::max(tilesPerImage, 1), count = std::max(variants, 1);
  const float left = static_cast<float>(std::clamp(variant, 0, count - 1)) / static_cast<float>(count);
  const int rows = std::max(static_cast<int>(std::round(size.y / tile)), 1);
  for (int side = 0; side < 4; ++side) {
    const Vec3 n = Quat::fromAxisAngle(Vec3::up(), 90.0f * static_cast<float>(side)) * Vec3::forward();
    const Vec3 along = cross(Vec3::up(), n);
    const float half = std::abs(dot(along, h)), depth = std::abs(dot(n, h));
    const int columns = std::max(static_cast<int>(std::round(2 * half / tile)), 1);
    const float tileAcross = 2 * half / static_cast<float>(columns), tileUp = size.y / static_cast<float>(rows);
    for (int c0 = 0; c0 < columns; c0 += perImage)
      for (int r0 = 0; r0 < rows; r0 += perImage) {
        const int c1 = std::min(c0 + perImage, columns), r1 = std::min(r0 + perImage, rows);
        const float x0 = -half + tileAcross * static_cast<float>(c0), x1 = -half + tileAcross * static_cast<float>(c1);
        const float y0 = -h.y + tileUp * static_cast<float>(r0), y1 = -h.y + tileUp * static_cast<float>(r1);
        const float u1 = static_cast<float>(c1 - c0) / static_cast<float>(perImage);
        const float v0 = static_cast<float>(r1 - r0) / static_cast<float>(perImage);  // v = 0 at the top
        const auto corner = [&](float x, float y, float u, float v) {
          return b.vertex(n * depth + along * x + Vec3(0, y, 0), n, {left + u / static_cast<float>(count), v});
        };
        b.quad(corner(x0, y0, 0, v0), corner(x1, y0, u1, v0), corner(x1, y1, u1, 0), corner(x0, y1, 0, 0));
      }
  }
  b.startPart();
  const uint32_t a = b.vertex({-h.x, h.y, -h.z}, Vec3::up(), {0, 1}), c = b.vertex({h.x, h.y, -h.z}, Vec3::up(), {1, 1});
  const uint32_t d = b.vertex({h.x, h.y, h.z}, Vec3::up(), {1, 0}), e = b.vertex({-h.x, h.y, h.z}, Vec3::up(), {0, 0});
  b.quad(a, c, d, e);
}

// A pitched roof: two slopes from the eaves (x = +-w/2, bottom) to the ridge (x = 0, top), along z,
// closed by a triangle at each end. Slopes map u along the ridge and v from ridge to eaves.
void gable(MeshBuilder& b, const Vec3& size) {
  const Vec3 h = size * 0.5f;
  for (float side : {-1.0f, 1.0f}) {
    const Vec3 n(side * size.y, h.x, 0);
    b.quad(b.vertex({side * h.x, -h.y, -h.z}, n, {0, 1}), b.vertex({side * h.x, -h.y, h.z}, n, {1, 1}),
           b.vertex({0, h.y, h.z}, n, {1, 0}), b.vertex({0, h.y, -h.z}, n, {0, 0}));
  }
  for (float end : {-1.0f, 1.0f}) {
    const Vec3 n(0, 0, end);
    b.triangle(b.vertex({-h.x, -h.y, end * h.z}, n, {0, 1}), b.vertex({h.x, -h.y, end * h.z}, n, {1, 1}),
               b.vertex({0, h.y, end * h.z}, n, {0.5f, 0}));
  }
}

// A flat four-cornered face, facing away from `inside` (a point within the shape). Corners that
// meet (a glass house's side where it starts) make a triangle, which is still right.
void face(MeshBuilder& b, const std::array<Vec3, 4>& p, const Vec3& inside) {
  Vec3 n;  // Newell's normal: sound for faces with a corner doubled
  for (size_t i = 0; i < 4; ++i) {
    const Vec3& a = p[i];
    const Vec3& c = p[(i + 1) % 4];
    n += Vec3((a.y - c.y) * (a.z + c.z), (a.z - c.z) * (a.x + c.x), (a.x - c.x) * (a.y + c.y));
  }
  if (n.length() < kEpsilon) return;
  const Vec3 middle = (p[0] + p[1] + p[2] + p[3]) * 0.25f;
  if (dot(n, middle - inside) < 0) n = n * -1.0f;
  static constexpr Vec2 kUv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  uint32_t v[4];
  for (size_t i = 0; i < 4; ++i) v[i] = b.vertex(p[i], n, kUv[i]);
  b.triangle(v[0], v[1], v[2]);
  b.triangle(v[0], v[2], v[3]);
}

// A vehicle body through its cross-sections; see HullSection. Faces are gathered per slot first,
// since a slot's triangles must follow one another.
void hull(MeshBuilder& b, std::vector<HullSection> sections, float band) {
  if (sections.size() < 2) return;
  std::stable_sort(sections.begin(), sections.end(), [](const HullSection& a, const HullSection& c) { return a.z < c.z; });
  using Face = std::array<Vec3, 4>;
  std::vector<Face> slots[3];  // paint, glass, trim
  const auto glassHouse = [](const HullSection& s) { return s.roof > s.belt + 0.01f; };
  const auto top = [&](const HullSection& s) { return glassHouse(s) ? s.roof : s.belt; };
  const auto topWidth = [&](const HullSection& s) { return glassHouse(s) ? s.roofHalfWidth : s.halfWidth; };
  const auto trimTop = [&](const HullSection& s) { return std::min(s.bottom + band, s.belt); };
  Vec3 inside;
  for (const HullSection& s : sections) inside += Vec3(0, (s.bottom + s.belt) / 2, s.z);
  inside = inside * (1.0f / static_cast<float>(sections.size()));
  for (size_t i = 0; i + 1 < sections.size(); ++i) {
    const HullSection &a = sections[i], &c = sections[i + 1];
    for (float side : {-1.0f, 1.0f}) {
      const auto at = [side](const HullSection& s, float width, float y) { return Vec3(side * width, y, s.z); };
      slots[2].push_back({at(a, a.halfWidth, a.bottom), at(c, c.halfWidth, c.bottom), at(c, c.halfWidth, trimTop(c)),
                          at(a, a.halfWidth, trimTop(a))});
      slots[0].push_back({at(a, a.halfWidth, trimTop(a)), at(c, c.halfWidth, trimTop(c)), at(c, c.halfWidth, c.belt),
                          at(a, a.halfWidth, a.belt)});
      if (glassHouse(a) || glassHouse(c))
        slots[1].push_back({at(a, a.halfWidth, a.belt), at(c, c.halfWidth, c.belt), at(c, topWidth(c), top(c)),
                            at(a, topWidth(a), top(a))});
    }
    // Glass where the top slopes (windscreen, rear window), even where an arch's sections cut
    // the slope in pieces; paint on the flat roof.
    const bool sloped = (glassHouse(a) || glassHouse(c)) && std::abs(top(a) - top(c)) > 0.001f;
    const int roofSlot = sloped ? 1 : 0;
    slots[roofSlot].push_back({Vec3(-topWidth(a), top(a), a.z), Vec3(topWidth(a), top(a), a.z),
                               Vec3(topWidth(c), top(c), c.z), Vec3(-topWidth(c), top(c), c.z)});
    slots[2].push_back({Vec3(-a.halfWidth, a.bottom, a.z), Vec3(a.halfWidth, a.bottom, a.z),
                        Vec3(c.halfWidth, c.bottom, c.z), Vec3(-c.halfWidth, c.bottom, c.z)});
  }
  for (const HullSection* s : {&sections.front(), &sections.back()}) {
    const auto across = [s](float width, float low, float high) {
      return Face{Vec3(-width, low, s->z), Vec3(width, low, s->z), Vec3(width, high, s->z), Vec3(-width, high, s->z)};
    };
    slots[2].push_back(across(s->halfWidth, s->bottom, trimTop(*s)));
    slots[0].push_back(across(s->halfWidth, trimTop(*s), s->belt));
    if (glassHouse(*s))
      slots[1].push_back({Vec3(-s->halfWidth, s->belt, s->z), Vec3(s->halfWidth, s->belt, s->z),
                          Vec3(s->roofHalfWidth, s->roof, s->z), Vec3(-s->roofHalfWidth, s->roof, s->z)});
  }
  for (int slot = 0; slot < 3; ++slot) {
    if (slot > 0) b.startPart();
    for (const Face& f : slots[slot]) face(b, f, inside);
  }
}

// A tyre round a spoked rim, axle along y (turned onto x by the caller): the tread and the
// sidewall rings are the tyre, the recessed rim discs and their raised spokes the rim, so a
// turning wheel shows it turns.
void wheel(MeshBuilder& b, float radius, float width, int segments) {
  const float rim = radius * 0.62f, half = width / 2, recess = std::min(width * 0.12f, 0.04f);
  tubeSide(b, radius, -half, half, segments);
  for (float side : {-1.0f, 1.0f}) {  // sidewall rings from the rim to the tread
    const Vec3 n(0, side, 0);
    for (int i = 0; i < segments; ++i) {
      const Vec3 d0 = ringDirection(i, segments), d1 = ringDirection(i + 1, segments);
      face(b, {d0 * rim + n * half, d1 * rim + n * half, d1 * radius + n * half, d0 * radius + n * half}, Vec3());
    }
  }
  b.startPart();
  constexpr int kSpokes = 5;
  for (float side : {-1.0f, 1.0f}) {
    disc(b, rim, side * (half - recess), Vec3(0, side, 0), segments);
    for (int k = 0; k < kSpokes; ++k) {
      const Vec3 d = ringDirection(k, kSpokes), across = cross(d, Vec3::up()) * (rim * 0.12f);
      const float low = side * (half - recess), high = side * (half - recess * 0.2f);
      const Vec3 hub = d * (rim * 0.2f), end = d * (rim * 0.95f);
      const auto at = [](const Vec3& p, float y) { return Vec3(p.x, y, p.z); };
      face(b, {at(hub - across, high), at(end - across, high), at(end + across, high), at(hub + across, high)},
           Vec3(0, low, 0));
      for (float edge : {-1.0f, 1.0f})
        face(b, {at(hub + across * edge, low), at(end + across * edge, low), at(end + across * edge, high),
                 at(hub + across * edge, high)}, at(hub, low));
    }
  }
}

}  // namespace

Vec2 tiledUv(const Vec3& p, const Vec3& n, float tile) {
  const float t = std::max(tile, 1e-3f);
  const Vec3 a(std::abs(n.x), std::abs(n.y), std::abs(n.z));
  if (a.y >= a.x && a.y >= a.z) return {p.x / t, -p.z / t};
  if (a.x >= a.z) return {p.z / t, -p.y / t};
  return {p.x / t, -p.y / t};
}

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
    case MeshShape::RoadStrip: roadStrip(b, desc.path, desc.size.x, desc.dash); break;
    case MeshShape::Gable: gable(b, desc.size); break;
    case MeshShape::HeightField: heightField(b, desc.size, std::clamp(desc.segments, 1, 256), desc.heights); break;
    case MeshShape::Building: building(b, desc.size, desc.width, desc.segments, desc.variant, desc.variants); break;
    case MeshShape::Hull: hull(b, desc.sections, std::max(desc.height, 0.0f)); break;
    case MeshShape::Wheel:
      wheel(b, radius, desc.width, segments);
      b.rotate(Quat::fromAxisAngle(Vec3::forward(), 90));  // axle along x
      break;
  }
  MeshData mesh = b.finish();
  if (desc.shape == MeshShape::Wheel)  // tyre and rim at two spots of one texture: see MeshShape
    for (size_t part = 0; part < mesh.parts.size(); ++part)
      for (uint32_t i = mesh.parts[part].firstIndex; i < mesh.parts[part].firstIndex + mesh.parts[part].indexCount; ++i)
        mesh.uvs[mesh.indices[i]] = {part == 0 ? 0.25f : 0.75f, 0.5f};
  const bool ownLayout = desc.shape == MeshShape::Building || desc.shape == MeshShape::Wheel;
  if (desc.tile > 0 && !ownLayout)
    for (size_t i = 0; i < mesh.uvs.size(); ++i) mesh.uvs[i] = tiledUv(mesh.positions[i], mesh.normals[i], desc.tile);
  else if (!(desc.uvOrigin == Vec2{0, 0}) || !(desc.uvSize == Vec2{1, 1}))
    for (Vec2& uv : mesh.uvs) uv = {desc.uvOrigin.x + uv.x * desc.uvSize.x, desc.uvOrigin.y + uv.y * desc.uvSize.y};
  return mesh;
}

std::string meshKey(const MeshDesc& d) {
  std::ostringstream key;
  key.precision(6);
  key << static_cast<int>(d.shape) << ' ' << d.size.x << ' ' << d.size.y << ' ' << d.size.z << ' ' << d.radius << ' '
      << d.height << ' ' << d.width << ' ' << d.segments << ' ' << d.variant << ' ' << d.variants << ' ' << d.tile << ' '
      << d.uvOrigin.x << ' ' << d.uvOrigin.y << ' ' << d.uvSize.x << ' ' << d.uvSize.y << ' ' << d.dash;
  for (const Vec3& p : d.path) key << ' ' << p.x << ' ' << p.y << ' ' << p.z;
  for (float h : d.heights) key << ' ' << h;
  for (const HullSection& s : d.sections)
    key << " s" << s.z << ' ' << s.bottom << ' ' << s.belt << ' ' << s.roof << ' ' << s.halfWidth << ' ' << s.roofHalfWidth;
  return key.str();
}

}  // namespace ravo
