// Facades: the window texture of the city's buildings, a facade material per building colour, and
// the windows lit at night.
//
// defineFacades makes the material and texture "Facade": one facade per building colour
// (kBuildingColours, in that order) side by side, each kWindowsAcross x kWindowsAcross storey
// tiles of wall round a window (kStorey metres square on a Building wall) in the colour of its
// material. One material for every building: one draw a tile for all their walls.
//
// WindowLights (on the city's root) watches the scene's SkyClock: from 18:00 to 05:59 the texture
// turns to its night face (dark walls, about half the windows lit warm) and the material glows
// with it, by day back again; the street atlas' shop windows and glazed doors light up with them
// (defineStreetKit). The textures change only when the hour crosses dusk or dawn.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class MaterialLibrary;
class SkyClock;

inline constexpr float kStorey = 3.2f;    // m, one window's tile on a wall, across and up
inline constexpr int kWindowsAcross = 4;  // window tiles per side of the texture

inline constexpr const char* kFacade = "Facade";  // the material and its texture

void defineFacades(MaterialLibrary& library, bool night = false);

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
