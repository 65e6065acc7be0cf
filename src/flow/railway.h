// Railway: the line the train runs on, from a compact description.
//
// The description gives the line's corners; the track runs through them with its corners rounded
// (corner cutting, so a long train turns smoothly) and is laid as a ballast bed with two rails
// on the flat ground (the terrain keeps it flat). The rails are drawn only: cars cross them, and
// the train is held on the line by its RailFollower. Each city the line passes within
// `stationReach` of gets a platform beside the track, on the city's side, where the line comes
// nearest to the city's middle. Units: metres; y up.
#pragma once

#include <vector>

#include "flow/city_layout.h"
#include "platform/core/math.h"
#include "platform/core/reflection.h"

namespace ravo {

struct RailwayPlan {
  std::vector<Vec3> corners;  // m, the line's corners in order (y ignored); fewer than 2 = none
  float gauge = 1.435f;       // m between the rails
  float trainAt = 80;         // m along the line from its first point where the train stands
  float stationReach = 80;    // m from a city's ring street within which the line has a station
  static void describe(TypeBuilder<RailwayPlan>& t);
};

// The track's centre line at rail height, corners rounded.
std::vector<Vec3> railLine(const RailwayPlan& plan);
// The track pieces: a ballast bed and two rails per stretch of the line.
std::vector<WorldPiece> layOutRailway(const RailwayPlan& plan);
// The point `distance` metres along a line from its first point, and the way the line runs there.
struct LineSpot {
  Vec3 position;
  Vec3 direction;  // unit
  float distance = 0;  // m along the line
};
LineSpot alongLine(const std::vector<Vec3>& line, float distance);
// The point of a line nearest to p (on the ground plane).
LineSpot nearestOnLine(const std::vector<Vec3>& line, const Vec3& p);
// The station platforms ("Station" + the city's name, solid) of the cities the line passes near.
std::vector<WorldPiece> layOutStations(const RailwayPlan& plan, const std::vector<CityPlan>& cities, const StreetGrid& grid);

}  // namespace ravo
