// Water: an animated, transparent water surface that fades out towards its shores.
//
// The surface is a grid of `cells` x `cells` squares over `size` (x by z, centred on the object,
// at the object's height), its corners rising and falling in two crossing sine waves
// (`waveHeight`, `waveLength`, `waveSpeed`). Each corner knows how deep the water is there
// (`depths`, rows from -z to +z, each from -x to +x, (cells + 1)² of them; missing ones count as
// `deepDepth`): the colour runs from shallowColor at the shore to deepColor at `shoreDepth` and
// beyond, and the alpha from 0 where the ground comes out of the water to deepColor's alpha, so
// the water's edge follows the ground whatever the grid's outline. Where the depth is 0 or less
// (dry ground) nothing shows.
//
// Headless nothing is done per frame; the desktop back end rebuilds the grid each frame for the
// waves (one draw call per surface).
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class Water : public Component {
 public:
  Vec2 size{100, 100};            // m, x by z
  int cells = 32;                 // squares a side, 1..256
  std::vector<float> depths;      // m of water at each corner
  float deepDepth = 10;           // m, corners without a depth
  float shoreDepth = 3;           // m of depth over which the shore fades in
  Color shallowColor{0.25f, 0.55f, 0.6f, 0.0f};
  Color deepColor{0.08f, 0.25f, 0.4f, 0.8f};
  float waveHeight = 0.15f;       // m, each wave's amplitude
  float waveLength = 12;          // m
  float waveSpeed = 1.5f;         // m/s

  int cornersPerSide() const { return std::clamp(cells, 1, 256) + 1; }
  float depthAt(int ix, int iz) const;              // m, at a grid corner
  Color colorAt(float depth) const;                 // shore fade by depth
  float waveAt(float x, float z, double time) const;  // m above the object, object frame x, z
  Vec3 cornerPosition(int ix, int iz, double time) const;  // object frame, m

  static void describe(TypeBuilder<Water>& t);
};

}  // namespace ravo
