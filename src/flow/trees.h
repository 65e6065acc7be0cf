// Trees and bushes: generated plants as static world pieces (batched per tile like the rest of
// the world, two materials: "Bark" and "Leaves").
//
// addTree puts a tree with its foot at `foot`: a solid trunk and a round crown, `size` scaling it
// (1 = about 7 m tall). layOutRoadside lines a country road with trees and bushes on both sides,
// a few metres off its edge, standing on the terrain; none where there is water or near the
// road's ends (the cities they join).
#pragma once

#include <vector>

#include "flow/city_layout.h"
#include "flow/world_terrain.h"

namespace ravo {

void addTree(std::vector<WorldPiece>& out, Vec3 foot, float size);
std::vector<WorldPiece> layOutRoadside(const std::vector<Vec3>& line, float roadWidth, const TerrainShape& shape);

}  // namespace ravo
