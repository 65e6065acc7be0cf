// Facades: the window texture of the city's buildings, a facade material per building colour, and
// the windows lit at night.
//
// defineFacades makes the material and texture "Facade": along the top third one facade per
// building colour (kBuildingColours, in that order) side by side, each kWindowsAcross x
// kWindowsAcross storey tiles of wall round a window (kStorey metres square on a Building wall)
// in the colour of its material; below them, at the left, the street atlas (ground_look.h:
// furniture, markings, doors, shop fronts, roofs). One material for every building and all on
// the streets: one draw a tile for all of it. A Building mesh maps its walls into the top band
// (uvSize kFacadeBand).
//
// WindowLights (on the city's root) watches the scene's SkyClock: from 18:00 to 05:59 the texture
// turns to its night face (dark walls, about half the windows lit warm) and the material glows
// with it, by day back again; the street atlas' shop windows and glazed doors light up with them.
// The texture changes only when the hour crosses dusk or dawn.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflection.h"

namespace ravo {

class MaterialLibrary;
class SkyClock;

inline constexpr float kStorey = 3.2f;    // m, one window's tile on a wall, across and up
inline constexpr int kWindowsAcross = 4;  // window tiles per side of the texture

inline constexpr const char* kFacade = "Facade";  // the material and its texture

// Where in the texture the facades and the street atlas lie (uv, 0..1 from the top left).
inline constexpr Vec2 kFacadeBand{1, 1.0f / 3};
inline constexpr Vec2 kStreetAtlasOrigin{0, 1.0f / 3};
inline constexpr Vec2 kStreetAtlasSize{1.0f / 3, 2.0f / 3};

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
