/*
 * Works out depth, colour, wave height and position for a water grid's corners. depthAt() and
 * cornerPosition() both take their row length from cornersPerSide(), so an index means the same
 * corner in both.
 */
#include "platform/render/water.h"

namespace ravo {

void Water::describe(TypeBuilder<Water>& t) {
  t.field("size", &Water::size, "m").field("cells", &Water::cells).field("depths", &Water::depths, "m");
  t.field("deepDepth", &Water::deepDepth, "m").field("shoreDepth", &Water::shoreDepth, "m");
  t.field("shallowColor", &Water::shallowColor).field("deepColor", &Water::deepColor);
  t.field("waveHeight", &Water::waveHeight, "m").field("waveLength", &Water::waveLength, "m");
  t.field("waveSpeed", &Water::waveSpeed, "m/s");
}

float Water::depthAt(int ix, int iz) const {
  const size_t i = static_cast<size_t>(iz * cornersPerSide() + ix);
  return i < depths.size() ? depths[i] : deepDepth;
}

// With shoreDepth 3 and deepColor alpha 0.8, a depth of 1.5 gives t = 0.5 and alpha 0.4. A
// shoreDepth of 0 skips the fade.
Color Water::colorAt(float depth) const {
  if (depth <= 0) return {shallowColor.r, shallowColor.g, shallowColor.b, 0};
  const float t = shoreDepth > 0 ? clamp01(depth / shoreDepth) : 1.0f;
  Color c = lerp(shallowColor, deepColor, t);
  c.a = deepColor.a * t;
  return c;
}

float Water::waveAt(float x, float z, double time) const {
  if (waveLength <= 0) return 0;
  const float k = 2 * kPi / waveLength, phase = static_cast<float>(time) * waveSpeed * k;
  // The second direction (-0.6, 0.8) has length 1, so both waves share waveLength; halving the sum
  // keeps it within waveHeight.
  return waveHeight * (std::sin(k * x + phase) + std::sin(k * (0.8f * z - 0.6f * x) + 1.3f * phase)) * 0.5f;
}

Vec3 Water::cornerPosition(int ix, int iz, double time) const {
  const int n = cornersPerSide() - 1;
  const float x = (static_cast<float>(ix) / static_cast<float>(n) - 0.5f) * size.x;
  const float z = (static_cast<float>(iz) / static_cast<float>(n) - 0.5f) * size.y;
  return {x, waveAt(x, z, time), z};
}

}  // namespace ravo
