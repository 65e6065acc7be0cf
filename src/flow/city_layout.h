// City layout: the deterministic plan of the game's world, from a compact description.
//
// A city is a square grid of `blocks` x `blocks` blocks with streets between and around them,
// centred on `center`, with a landmark (tower, monument or domed hall, by its seed) beside its
// middle crossing. Each block has a raised pavement, up to four lots of varied size and colour
// (some lots are small parks, some car parks; the rest offices, shops, flats or houses, see
// building_kinds.h), street lamp posts at two corners; cars stand in the car parks and on the
// verge along the outside of the ring street, off the carriageways. The streets get markings,
// kerbs and furniture (street_look.h). Roads join two cities: each leaves from the middle of the
// city side facing the other, runs out, and goes straight to the other city; a motorway is
// wider, with two lanes each way. Roads carry lane markings: solid edges, dashed lines between
// lanes (but for a motorway's middle). Traffic lanes run on the right of streets and roads.
// People walk round the blocks' pavements. The same description always gives the same pieces
// (own random numbers, seeded per city; each kind of thing its own dice, dice.h). Units: metres,
// degrees; y up, ground at y = 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/reflection.h"
#include "platform/render/render.h"

namespace ravo {

struct StreetGrid {
  float blockSize = 36;    // m, side of one block
  float streetWidth = 12;  // m, street between blocks, kerb to kerb
  float roadWidth = 10;    // m, roads between cities
  float motorwayWidth = 16; // m, motorways between cities (two lanes each way)
  float parkedShare = 0.5f; // of the parking places (car-park bays, verge places) that hold a car
  int walkersPerCity = 6;   // people walking round the pavements
  int cyclistsPerCity = 2;  // people riding bicycles round them (on the first walkers' routes)
  float pitch() const { return blockSize + streetWidth; }
  static void describe(TypeBuilder<StreetGrid>& t);
};

struct CityPlan {
  std::string name;
  Vec3 center;             // m, the middle crossing
  int blocks = 4;          // per side, even so the middle is a crossing
  int seed = 1;            // varies the buildings
  float halfSize(const StreetGrid& grid) const { return blocks / 2 * grid.pitch(); }  // centre to the ring street
  static void describe(TypeBuilder<CityPlan>& t);
};

struct RoadLink {
  int from = 0;  // index into the city list
  int to = 1;
  bool motorway = false;
  float width(const StreetGrid& grid) const { return motorway ? grid.motorwayWidth : grid.roadWidth; }
  static void describe(TypeBuilder<RoadLink>& t);
};

// One generated thing to build: a shape with one material, optionally solid.
// The colour materials of the buildings, in the order of their facades (facades.h).
inline constexpr const char* kBuildingColours[] = {"BuildingA", "BuildingB", "BuildingC", "BuildingD", "BuildingE", "BuildingF"};

struct WorldPiece {
  std::string name;
  Vec3 position;           // m, the shape's centre
  float heading = 0;       // degrees about y
  MeshDesc mesh;
  std::string material;
  std::vector<std::string> otherSlots;  // materials of the mesh's slots after the first
  bool solid = false;      // static collider: a box of the mesh's size, or the mesh's triangles
  std::string layer;       // layer name, "" = the default layer
  // Index in the same list of an earlier piece this one is made under, so that it streams and
  // batches with that piece's tile wherever it stands (a bench at the edge of its block's
  // pavement); -1: under the list's root.
  int parent = -1;
};

// A ground material's piece gets its mesh's `tile` (ground_look.h) unless the mesh has one.
WorldPiece makePiece(std::string name, Vec3 position, MeshDesc mesh, std::string material, bool solid, float heading = 0,
                     std::string layer = {});
WorldPiece boxPiece(std::string name, Vec3 centre, Vec3 size, std::string material, bool solid, float heading = 0,
                    std::string layer = {});  // a box of `size` (m)
// A flat ribbon `width` m wide along `path`, `lift` m above the middle of its ends.
WorldPiece stripPiece(std::string name, const std::vector<Vec3>& path, float width, float lift, std::string material);

std::vector<WorldPiece> layOutCity(const CityPlan& city, const StreetGrid& grid);
std::vector<WorldPiece> layOutRoad(const CityPlan& from, const CityPlan& to, const RoadLink& link, const StreetGrid& grid);
// The road's centre line, from one city's exit to the other's.
std::vector<Vec3> roadLine(const CityPlan& from, const CityPlan& to, const StreetGrid& grid);
// Traffic lanes (driven first point to last, on the right of the centre line): both ways along
// every street of a city, and both ways along the road between two cities (two each way on a
// motorway).
std::vector<std::vector<Vec3>> streetLanes(const CityPlan& city, const StreetGrid& grid);
std::vector<std::vector<Vec3>> roadLanes(const CityPlan& from, const CityPlan& to, const RoadLink& link,
                                         const StreetGrid& grid);
// The routes of the city's walkers: closed loops round block pavements, at walking height.
std::vector<std::vector<Vec3>> walkerRoutes(const CityPlan& city, const StreetGrid& grid);
// Moves each point of a line `offset` metres to the right of the way it runs (on the ground plane).
std::vector<Vec3> rightOf(const std::vector<Vec3>& line, float offset);
// Where a road leaves `city` towards `other`: the middle of the facing side, on the ring street.
Vec3 roadExit(const CityPlan& city, const CityPlan& other, const StreetGrid& grid);

// A place on a street: a point of its centre line, the way along it, and the side of the
// pavement things stand on (the city's jobs, a bus stop's post).
struct StreetSpot {
  Vec3 centre;  // on the centre line, at the city's ground height
  Vec3 along;   // unit, horizontal
  Vec3 side;    // unit, horizontal, from the centre line towards the pavement
  // A point `across` metres towards the side and `ahead` along the street, `up` above the ground.
  Vec3 at(float across, float ahead, float up = 0) const { return centre + side * across + along * ahead + Vec3{0, up, 0}; }
};
// Places on a city's two middle streets, `blocks` block pitches from its middle crossing: on the
// north-south street (running north, the pavement on its east) and on the east-west street
// (running east, the pavement on its south).
StreetSpot northSouthSpot(const CityPlan& city, const StreetGrid& grid, float blocksSouth);
StreetSpot eastWestSpot(const CityPlan& city, const StreetGrid& grid, float blocksEast);

}  // namespace ravo
