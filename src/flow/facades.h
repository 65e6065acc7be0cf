// Facades: the window texture of the city's buildings, a facade material per building colour, and
// the windows lit at night.
//
// defineFacades makes the texture "Facade" (kWindowsAcross x kWindowsAcross storey tiles of wall
// round a window, each kStorey metres square, repeated over Building walls) and, for each
// building colour material NAME, a material "NAME" + "Facade" with that colour over the texture.
// Call it once the world's material library is there; without a library it does nothing.
//
// WindowLights (on the city's root) watches the scene's SkyClock: from 18:00 to 05:59 the texture
// turns to its night face (dark walls, about half the windows lit warm) and the facade materials
// glow with it, by day back again. The texture changes only when the hour crosses dusk or dawn.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class MaterialLibrary;
class SkyClock;

inline constexpr float kStorey = 3.2f;    // m, one window's tile on a wall, across and up
inline constexpr int kWindowsAcross = 4;  // window tiles per side of the texture

void defineFacades(MaterialLibrary& library, bool night = false);
std::string facadeMaterial(const std::string& colour);  // "NAME" -> "NAMEFacade"

class WindowLights : public Component {
 public:
  static void describe(TypeBuilder<WindowLights>&) {}

 protected:
  void onFrame() override;

 private:
  Ref<SkyClock> sky_;
  int shown_ = -1;  // 0 day, 1 night, -1 not yet
};

}  // namespace ravo
