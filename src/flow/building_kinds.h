// Building kinds: what stands on a city's built lot, so streets differ.
//
// A lot's building is one of four kinds, picked from dice of its own (seeded by the city and the
// lot's place, so the rest of the town is laid out as before) with odds that follow how far the
// lot is from the middle (`heightScale`, about 2.2 in the middle down to 0.8 at the edge):
//   - Offices: a third taller, a glazed door, a plant room on the roof (most in the middle);
//   - Shops: on each street side a ground floor of shop windows round a glazed door, under a
//     striped awning (all over the town);
//   - Flats: the plain block of windows with a wooden door (all over the town);
//   - House: two storeys on a smaller footprint under a pitched roof of tiles or slates, a
//     wooden door (only towards the edge).
// The walls are a "Building" piece (solid, the facade material); doors, shop windows, awnings
// and roofs are flat or overhead StreetKit pieces (ground_look.h) with no collider, on the
// building's street sides (`streetSides`: the lot's outward x and z, each -1 or 1), made under the
// building's piece (WorldPiece::parent) so they stream and batch with its tile.
#pragma once

#include <cstdint>
#include <vector>

#include "flow/city_layout.h"

namespace ravo {

enum class BuildingKind { Offices, Shops, Flats, House };

BuildingKind pickBuildingKind(uint64_t seed, float heightScale);

// The building on a lot: `base` its footprint's middle at pavement height, `size` (w, h, d) and
// facade `colour` as the town's dice gave them (the kind reshapes them).
void addBuilding(std::vector<WorldPiece>& out, BuildingKind kind, uint64_t seed, Vec3 base, Vec3 size, int colour,
                 Vec2 streetSides);

}  // namespace ravo
