#include "cameras/map_pictures.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/content.h"
#include "platform/render/render.h"

namespace ravo {

namespace {

constexpr int kSide = 64;      // pixels
constexpr float kRim = 3.5f;   // pixels of dark rim inside the shape's edge

// A picture from a signed distance to the shape's edge (negative inside), in pixels.
TextureImage shape(const std::function<float(float x, float y)>& inside) {
  TextureImage image{kSide, kSide, std::vector<uint8_t>(kSide * kSide * 4, 0)};
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const float d = inside(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      uint8_t* p = &image.rgba[static_cast<size_t>((y * kSide + x) * 4)];
      const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);   // smooth outer edge
      const float light = std::clamp(-d - kRim, 0.0f, 1.0f);  // the rim is dark
      const auto v = static_cast<uint8_t>(40 + 215 * light);
      p[0] = p[1] = p[2] = v;
      p[3] = static_cast<uint8_t>(255 * cover);
    }
  return image;
}

// Distance from a point to the edge of a convex polygon (clockwise on screen), negative inside.
float polygonDistance(float x, float y, const std::vector<Vec2>& corners) {
  float d = -1e9f;
  for (size_t i = 0; i < corners.size(); ++i) {
    const Vec2 a = corners[i], b = corners[(i + 1) % corners.size()];
    const Vec2 edge = b - a;
    const float length = std::sqrt(edge.x * edge.x + edge.y * edge.y);
    const Vec2 outward{edge.y / length, -edge.x / length};
    d = std::max(d, (x - a.x) * outward.x + (y - a.y) * outward.y);
  }
  return d;
}

}  // namespace

void defineMapPictures(MaterialLibrary& library, Content& content) {
  for (const char* name : {"MapArrow", "MapDot", kMapTexture, kMinimapTexture}) content.declare(AssetKind::Texture, name);
  if (library.textureVersion("MapArrow") != 0) return;
  // Tip up, with a notched tail: the two halves of the arrow.
  const std::vector<Vec2> head = {{32, 4}, {58, 58}, {32, 44}};
  const std::vector<Vec2> otherHalf = {{32, 4}, {32, 44}, {6, 58}};
  library.setTexture("MapArrow", shape([&](float x, float y) {
    return std::min(polygonDistance(x, y, head), polygonDistance(x, y, otherHalf));
  }));
  library.setTexture("MapDot", shape([](float x, float y) {
    return std::sqrt((x - 32) * (x - 32) + (y - 32) * (y - 32)) - 28;
  }));
}

}  // namespace ravo
