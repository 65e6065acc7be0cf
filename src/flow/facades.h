// Facades: the window texture of the city's buildings and a facade material per building colour.
//
// defineFacades makes the texture "Facade" (one storey of wall round a window, kStorey metres
// square, repeated over Building walls) and, for each building colour material NAME, a material
// "NAME" + "Facade" with that colour over the texture. Call it once the world's material library is
// there, before the buildings are drawn; without a library it does nothing.
#pragma once

#include <string>

namespace ravo {

class MaterialLibrary;

inline constexpr float kStorey = 3.2f;  // m, one window's tile on a wall, across and up

void defineFacades(MaterialLibrary& library);
std::string facadeMaterial(const std::string& colour);  // "NAME" -> "NAMEFacade"

}  // namespace ravo
