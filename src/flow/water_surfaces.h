// The world's river, lakes and sea as water: each water piece that CityWorld laid out gets an
// animated Water surface over its bounds, whose shore fades where the ground climbs out of it
// (depths from the terrain), in place of its flat mesh; and a WaterSurface trigger volume from
// the water level down to the deepest ground, so boats float on it.
#pragma once

namespace ravo {

class Object;
class TerrainShape;

// `waterRoot`'s children are the water pieces (River, Lake, Sea).
void makeWaterSurfaces(Object& waterRoot, const TerrainShape& shape);

}  // namespace ravo
