// Street look: what makes a city's streets read as streets, laid out as static pieces of the
// StreetKit atlas (ground_look.h: one material, so one draw a tile for all of it) and kerbs of
// the roofs' "Concrete".
//
//   - markings: a dashed centre line along every street between crossings, and zebra crossings
//     on the four arms of the middle crossing; flat, just above the asphalt, no collider;
//   - kerbs: a pale stone edge round each block's pavement, no collider (the pavement has one);
//   - furniture on the pavements, facing the street: benches and bins (from dice of the city's
//     own), a street-name post at a block corner without a lamp, and a bus-stop post at the head
//     of each passenger stop. Each bench, bin and post is one small solid box (a car that mounts
//     the pavement hits it); the rest of them draws only. All stand between the walkers' paths
//     and the kerb, and none but the bus-stop posts within kKeptClear of a job's place (jobPlaces, city_jobs.h).
#pragma once

#include <vector>

#include "flow/city_layout.h"

namespace ravo {

inline constexpr float kKeptClear = 9;  // m round a job's place without furniture

// `pavements`: the index of each block's pavement piece (block ix * blocks + iz) in the city's
// list; every piece is made under the pavement of the block it stands on or beside (parent).
std::vector<WorldPiece> layOutStreetLook(const CityPlan& city, const StreetGrid& grid, const std::vector<int>& pavements);

}  // namespace ravo
