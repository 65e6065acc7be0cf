#include "flow/city_layout.h"

#include "flow/building_kinds.h"
#include "flow/dice.h"
#include "flow/ground_look.h"
#include "flow/street_look.h"
#include "flow/trees.h"

#include <algorithm>
#include <cmath>

namespace ravo {

namespace {

constexpr float kSurfaceTop = 0.02f;     // m, streets and roads stand this far above the ground
constexpr float kSurfaceDepth = 0.1f;    // m
constexpr float kPavementHeight = 0.15f; // m, kerb height
constexpr float kRoadLeadOut = 30;       // m, straight run out of a city before turning
constexpr float kLampHeight = 6;         // m
constexpr float kParkChance = 0.15f;
constexpr float kMarkingWidth = 0.2f;    // m
constexpr float kMarkingLift = 0.015f;   // m above the driving surface
constexpr float kRoadDash = 4;           // m, dashes and gaps of the lines between lanes
constexpr float kCarParkChance = 0.06f;  // of the lots, laid out as car parks
constexpr float kBayWidth = 2.7f;        // m, one car-park bay
constexpr float kVergeGap = 1.4f;        // m from the ring street's outer edge to a verge-parked car's middle
constexpr float kWalkInset = 1.4f;       // m from a block's edge to its walkers' path
constexpr float kWalkHeight = 0.95f;     // m above the pavement, a walker's middle

// A flat driving surface whose top is just above the ground.
WorldPiece surface(std::string name, Vec3 centre, float width, float length, float heading = 0) {
  return boxPiece(std::move(name), {centre.x, kSurfaceTop - kSurfaceDepth / 2, centre.z},
             {width, kSurfaceDepth, length}, "Asphalt", true, heading);
}

void addLamp(std::vector<WorldPiece>& out, Vec3 foot) {
  WorldPiece pole;
  pole.name = "LampPost";
  pole.position = {foot.x, foot.y + kLampHeight / 2, foot.z};
  pole.mesh.shape = MeshShape::Cylinder;
  pole.mesh.radius = 0.12f;
  pole.mesh.height = kLampHeight;
  pole.mesh.segments = 8;
  pole.material = "LampPost";
  out.push_back(pole);
  out.push_back(boxPiece("LampHead", {foot.x, foot.y + kLampHeight, foot.z}, {0.5f, 0.25f, 0.5f}, "LampHead", false));
}

// The parked cars: the small vehicles of the fleet as static bodies, their bodies made by the
// same generator and from the same measures as the templates' (VehicleVisuals.body).
// One glass for every parked car (they are all tinted alike): one draw a tile, not four.
constexpr const char* kParkedGlass = "SedanGlass";
struct ParkedModel {
  const char* body;
  VehicleShape shape;  // body space: the middle of the body's box at the origin
  float wheelRadius;   // m
  float axle;          // m from the middle to each axle
};
const ParkedModel kParkedModels[] = {
    {"HatchbackBody",
     {.length = 3.8f, .width = 1.7f, .bottom = -0.35f, .belt = 0.3f, .roof = 0.9f, .bonnet = 0.95f, .boot = 0.05f,
      .windscreen = 0.6f, .rearWindow = 0.35f, .archRadius = 0.4f, .axles = {1.2f, -1.25f}}, 0.32f, 1.22f},
    {"SedanBody",
     {.length = 4.6f, .width = 1.8f, .bottom = -0.35f, .belt = 0.3f, .roof = 0.92f, .bonnet = 1.2f, .boot = 0.85f,
      .windscreen = 0.6f, .rearWindow = 0.45f, .archRadius = 0.41f, .axles = {1.45f, -1.5f}}, 0.33f, 1.47f},
    {"PickupBody",
     {.length = 5.2f, .width = 1.9f, .bottom = -0.45f, .belt = 0.45f, .roof = 1.2f, .bonnet = 1.35f, .boot = 2.1f,
      .windscreen = 0.5f, .rearWindow = 0.05f, .archRadius = 0.47f, .axles = {1.7f, -1.6f}}, 0.38f, 1.65f},
    {"SuvBody",
     {.length = 4.6f, .width = 1.9f, .bottom = -0.5f, .belt = 0.45f, .roof = 1.25f, .bonnet = 1.0f, .boot = 0.05f,
      .windscreen = 0.5f, .rearWindow = 0.2f, .archRadius = 0.47f, .axles = {1.45f, -1.45f}}, 0.38f, 1.45f},
};

void addParkedCar(std::vector<WorldPiece>& out, Dice& dice, Vec3 at, float heading) {
  const ParkedModel& m = kParkedModels[dice.index(static_cast<int>(std::size(kParkedModels)))];
  const Vec3 middle = at + Vec3{0, kSurfaceTop + m.wheelRadius * 0.8f - m.shape.bottom, 0};
  WorldPiece body = makePiece("ParkedCar", middle, vehicleHull(m.shape), m.body, true, heading);
  body.otherSlots = {kParkedGlass, "Trim"};
  out.push_back(std::move(body));
  const Quat turn = Quat::fromEuler({0, heading, 0});
  // One wheel shape per axle, as wide as the car: from the side it shows as two wheels, and
  // between them it is hidden under the body. Two pieces for the four wheels.
  for (float end : {-1.0f, 1.0f}) {
    WorldPiece axle;
    axle.name = "ParkedWheels";
    axle.position = at + turn * Vec3{0, kSurfaceTop + m.wheelRadius, end * m.axle};
    axle.heading = heading;
    axle.mesh.shape = MeshShape::Wheel;
    axle.mesh.radius = m.wheelRadius;
    axle.mesh.width = m.shape.width - 0.1f;
    axle.mesh.segments = 12;
    axle.material = "Wheel";  // tyre and rim in one draw
    out.push_back(axle);
  }
}

// A lot laid out as a car park: an asphalt floor and two rows of bays facing a middle aisle,
// `share` of the bays taken.
void addCarPark(std::vector<WorldPiece>& out, Dice& dice, Vec3 centre, float lotSize, float share) {
  const float floorTop = kPavementHeight + 0.02f;
  out.push_back(boxPiece("CarPark", {centre.x, floorTop - 0.01f, centre.z}, {lotSize, 0.02f, lotSize}, "Asphalt", false));
  const int bays = std::max(static_cast<int>(lotSize / kBayWidth), 1);
  const float pitch = lotSize / static_cast<float>(bays);
  for (float row : {-1.0f, 1.0f})
    for (int i = 0; i < bays; ++i)
      if (dice.unit() < share)
        addParkedCar(out, dice,
                     {centre.x - lotSize / 2 + (static_cast<float>(i) + 0.5f) * pitch, floorTop - kSurfaceTop,
                      centre.z + row * (lotSize / 2 - 2.8f)},
                     row > 0 ? 0.0f : 180.0f);
}

// Cars parked on the verge outside the ring street, at two places beside each outer block, facing
// the way the ring's outer lane runs. They keep clear of the roads, which leave from the middle
// of each side.
void addVergeParking(std::vector<WorldPiece>& out, Dice& dice, const CityPlan& city, const StreetGrid& grid) {
  const float half = city.halfSize(grid);
  const float verge = half + grid.streetWidth / 2 + kVergeGap;
  // A gravel strip to park on along each side (under the roads where they leave).
  const float length = 2 * (half + grid.streetWidth / 2);
  const float stripWidth = 2 * kVergeGap + 0.2f;
  for (const Vec3& at : {Vec3{-verge, 0, 0}, Vec3{verge, 0, 0}})
    out.push_back(boxPiece("Verge", city.center + at + Vec3{0, 0.005f, 0}, {stripWidth, 0.01f, length}, "Ballast", false));
  for (const Vec3& at : {Vec3{0, 0, -verge}, Vec3{0, 0, verge}})
    out.push_back(boxPiece("Verge", city.center + at + Vec3{0, 0.005f, 0}, {length, 0.01f, stripWidth}, "Ballast", false));
  for (int i = 0; i < city.blocks; ++i) {
    const float blockMiddle = (static_cast<float>(i) + 0.5f) * grid.pitch() - half;
    for (float along : {blockMiddle - grid.blockSize / 4, blockMiddle + grid.blockSize / 4}) {
      const struct {
        Vec3 offset;
        float heading;
      } sides[] = {{{-verge, 0, along}, 180}, {{verge, 0, along}, 0}, {{along, 0, -verge}, 90}, {{along, 0, verge}, 270}};
      for (const auto& side : sides)
        if (dice.unit() < grid.parkedShare) addParkedCar(out, dice, city.center + side.offset, side.heading);
    }
  }
}

// `streetSides`: which way the lot's x and z sides face out of the block (-1 or 1), onto streets.
void addLot(std::vector<WorldPiece>& out, Dice& dice, Vec3 centre, float lotSize, float heightScale, const StreetGrid& grid,
            int citySeed, Vec2 streetSides) {
  const float kind = dice.unit();
  if (kind < kParkChance) {
    out.push_back(boxPiece("Park", {centre.x, kPavementHeight + 0.01f, centre.z}, {lotSize, 0.02f, lotSize}, "Grass", false));
    // A few trees on the green, from dice of their own (seeded by the lot's place), so the rest
    // of the town, the parked cars included, is laid out as it is without them.
    Dice trees(placeSeed(centre.x, centre.z, 0));
    for (float dx : {-0.25f, 0.25f})
      for (float dz : {-0.25f, 0.25f})
        if (trees.unit() < 0.7f)
          addTree(out, {centre.x + dx * lotSize, kPavementHeight, centre.z + dz * lotSize}, trees.range(0.8f, 1.2f));
    return;
  }
  if (kind < kParkChance + kCarParkChance) {
    addCarPark(out, dice, centre, lotSize, grid.parkedShare);
    return;
  }
  const float w = dice.range(0.6f, 0.95f) * lotSize;
  const float d = dice.range(0.6f, 0.95f) * lotSize;
  const float h = dice.range(6, 18) * heightScale * dice.range(0.7f, 1.3f);
  const int colour = dice.index(static_cast<int>(std::size(kBuildingColours)));
  // The kind from dice of the lot's own, so the town's dice (and so the parked cars) run as before.
  const uint64_t seed = placeSeed(centre.x, centre.z, static_cast<uint64_t>(citySeed) * 977u + 17u);
  addBuilding(out, pickBuildingKind(seed, heightScale), seed, {centre.x, kPavementHeight, centre.z}, {w, h, d}, colour,
              streetSides);
}

WorldPiece roundPiece(std::string name, MeshShape shape, Vec3 centre, float radius, float height, std::string material,
                      bool solid) {
  MeshDesc mesh;
  mesh.shape = shape;
  mesh.radius = radius;
  mesh.height = height;
  mesh.segments = 20;
  return makePiece(std::move(name), centre, std::move(mesh), std::move(material), solid);
}

// The city's landmark on a lot: a tower, a monument or a domed hall, chosen by the city's seed.
void addLandmark(std::vector<WorldPiece>& out, Vec3 lot, int kind) {
  const float ground = kPavementHeight;
  switch (kind % 3) {
    case 0: {  // a round tower with a viewing ball and a spire
      const float h = 60;
      out.push_back(roundPiece("Landmark", MeshShape::Cylinder, lot + Vec3{0, ground + h / 2, 0}, 4.5f, h, "Landmark", true));
      out.push_back(roundPiece("LandmarkTop", MeshShape::Sphere, lot + Vec3{0, ground + h, 0}, 6.5f, 0, "LandmarkAccent", false));
      out.push_back(roundPiece("LandmarkSpire", MeshShape::Cylinder, lot + Vec3{0, ground + h + 12, 0}, 0.4f, 14, "Landmark", false));
      break;
    }
    case 1:  // an obelisk on a plinth
      out.push_back(boxPiece("Landmark", lot + Vec3{0, ground + 0.75f, 0}, {11, 1.5f, 11}, "Landmark", true));
      out.push_back(boxPiece("LandmarkObelisk", lot + Vec3{0, ground + 1.5f + 15, 0}, {2.6f, 30, 2.6f}, "Landmark", true));
      out.push_back(boxPiece("LandmarkTop", lot + Vec3{0, ground + 31.5f, 0}, {1.4f, 3, 1.4f}, "LandmarkAccent", false));
      break;
    default:  // a domed hall with a minaret
      out.push_back(boxPiece("Landmark", lot + Vec3{0, ground + 5, 0}, {13, 10, 13}, "Landmark", true));
      out.push_back(roundPiece("LandmarkTop", MeshShape::Sphere, lot + Vec3{0, ground + 10, 0}, 6.2f, 0, "LandmarkAccent", false));
      out.push_back(roundPiece("LandmarkSpire", MeshShape::Cylinder, lot + Vec3{5.5f, ground + 16, 5.5f}, 1, 32, "Landmark", true));
      break;
  }
}

// `landmark`: the city's landmark stands on the block's first lot (the one nearest the city's
// middle crossing when the block is north-east of it); -1 for an ordinary block.
void addBlock(std::vector<WorldPiece>& out, Dice& dice, Vec3 centre, const StreetGrid& grid, float heightScale,
              int landmark, int citySeed) {
  const float s = grid.blockSize;
  out.push_back(boxPiece("Pavement", {centre.x, kPavementHeight / 2, centre.z}, {s, kPavementHeight, s}, "Pavement", true));
  const float lot = (s - 4) / 2;  // 2 m of pavement round the lots
  for (int i = 0; i < 4; ++i) {
    const float dx = (i % 2 ? 0.5f : -0.5f) * (lot + 0.5f);
    const float dz = (i / 2 ? 0.5f : -0.5f) * (lot + 0.5f);
    if (i == 0 && landmark >= 0) addLandmark(out, {centre.x + dx, 0, centre.z + dz}, landmark);
    else
      addLot(out, dice, {centre.x + dx, 0, centre.z + dz}, lot, heightScale, grid, citySeed,
             {dx > 0 ? 1.0f : -1.0f, dz > 0 ? 1.0f : -1.0f});
  }
  const float corner = s / 2 - 0.8f;
  addLamp(out, {centre.x - corner, kPavementHeight, centre.z - corner});
  addLamp(out, {centre.x + corner, kPavementHeight, centre.z + corner});
}

std::vector<Vec3> lifted(std::vector<Vec3> line, float by) {
  for (Vec3& p : line) p.y += by;
  return line;
}

void addBothWays(std::vector<std::vector<Vec3>>& lanes, std::vector<Vec3> line, float offset) {
  lanes.push_back(lifted(rightOf(line, offset), kSurfaceTop));
  std::reverse(line.begin(), line.end());
  lanes.push_back(lifted(rightOf(line, offset), kSurfaceTop));
}

}  // namespace

WorldPiece makePiece(std::string name, Vec3 position, MeshDesc mesh, std::string material, bool solid, float heading,
                     std::string layer) {
  WorldPiece p;
  p.name = std::move(name);
  p.position = position;
  p.heading = heading;
  if (mesh.tile <= 0) mesh.tile = groundTile(material);  // ground textures repeat in metres
  p.mesh = std::move(mesh);
  p.material = std::move(material);
  p.solid = solid;
  p.layer = std::move(layer);
  return p;
}

WorldPiece stripPiece(std::string name, const std::vector<Vec3>& path, float width, float lift, std::string material) {
  MeshDesc mesh;
  mesh.shape = MeshShape::RoadStrip;
  mesh.size = {width, 1, 1};
  const Vec3 position = (path.front() + path.back()) * 0.5f + Vec3{0, lift, 0};
  for (const Vec3& q : path) mesh.path.push_back({q.x - position.x, 0, q.z - position.z});
  return makePiece(std::move(name), position, std::move(mesh), std::move(material), false);
}

WorldPiece boxPiece(std::string name, Vec3 centre, Vec3 size, std::string material, bool solid, float heading,
                    std::string layer) {
  MeshDesc mesh;
  mesh.shape = MeshShape::Box;
  mesh.size = size;
  return makePiece(std::move(name), centre, std::move(mesh), std::move(material), solid, heading, std::move(layer));
}

void StreetGrid::describe(TypeBuilder<StreetGrid>& t) {
  t.field("blockSize", &StreetGrid::blockSize, "m");
  t.field("streetWidth", &StreetGrid::streetWidth, "m");
  t.field("roadWidth", &StreetGrid::roadWidth, "m").field("motorwayWidth", &StreetGrid::motorwayWidth, "m");
  t.field("parkedShare", &StreetGrid::parkedShare).field("walkersPerCity", &StreetGrid::walkersPerCity);
  t.field("cyclistsPerCity", &StreetGrid::cyclistsPerCity);
}

void CityPlan::describe(TypeBuilder<CityPlan>& t) {
  t.field("name", &CityPlan::name);
  t.field("center", &CityPlan::center, "m");
  t.field("blocks", &CityPlan::blocks);
  t.field("seed", &CityPlan::seed);
}

void RoadLink::describe(TypeBuilder<RoadLink>& t) {
  t.field("from", &RoadLink::from);
  t.field("to", &RoadLink::to);
  t.field("motorway", &RoadLink::motorway);
}

std::vector<WorldPiece> layOutCity(const CityPlan& city, const StreetGrid& grid) {
  std::vector<WorldPiece> out;
  const float half = city.halfSize(grid);
  const float span = 2 * half + grid.streetWidth;
  out.push_back(surface("Streets", city.center, span, span));
  Dice dice(static_cast<uint64_t>(city.seed));
  std::vector<int> pavements;  // of each block, ix * blocks + iz
  for (int ix = 0; ix < city.blocks; ++ix)
    for (int iz = 0; iz < city.blocks; ++iz) {
      pavements.push_back(static_cast<int>(out.size()));  // a block's first piece
      const Vec3 offset{(static_cast<float>(ix) + 0.5f) * grid.pitch() - half, 0,
                        (static_cast<float>(iz) + 0.5f) * grid.pitch() - half};
      const float fromMiddle = std::sqrt(offset.x * offset.x + offset.z * offset.z) / half;  // 0..~1.4
      const bool landmark = ix == city.blocks / 2 && iz == city.blocks / 2;  // north-east of the middle crossing
      addBlock(out, dice, city.center + offset, grid, 2.2f - fromMiddle, landmark ? city.seed : -1, city.seed);  // taller towards the middle
    }
  addVergeParking(out, dice, city, grid);
  for (WorldPiece& p : layOutStreetLook(city, grid, pavements)) out.push_back(std::move(p));
  return out;
}

Vec3 roadExit(const CityPlan& city, const CityPlan& other, const StreetGrid& grid) {
  const Vec3 d = other.center - city.center;
  const float half = city.halfSize(grid);
  if (std::fabs(d.x) > std::fabs(d.z)) return city.center + Vec3{d.x > 0 ? half : -half, 0, 0};
  return city.center + Vec3{0, 0, d.z > 0 ? half : -half};
}

StreetSpot northSouthSpot(const CityPlan& city, const StreetGrid& grid, float blocksSouth) {
  return {city.center + Vec3{0, 0, -blocksSouth * grid.pitch()}, {0, 0, 1}, {1, 0, 0}};
}

StreetSpot eastWestSpot(const CityPlan& city, const StreetGrid& grid, float blocksEast) {
  return {city.center + Vec3{blocksEast * grid.pitch(), 0, 0}, {1, 0, 0}, {0, 0, -1}};
}

std::vector<Vec3> roadLine(const CityPlan& from, const CityPlan& to, const StreetGrid& grid) {
  const Vec3 a = roadExit(from, to, grid);
  const Vec3 b = roadExit(to, from, grid);
  const Vec3 outA = (a - from.center).normalized();
  const Vec3 outB = (b - to.center).normalized();
  return {a, a + outA * kRoadLeadOut, b + outB * kRoadLeadOut, b};
}

std::vector<Vec3> rightOf(const std::vector<Vec3>& line, float offset) {
  std::vector<Vec3> out;
  for (size_t i = 0; i < line.size(); ++i) {
    const Vec3 d = i + 1 < line.size() ? line[i + 1] - line[i] : line[i] - line[i - 1];
    const Vec3 right = Vec3{d.z, 0, -d.x}.normalized();
    out.push_back(line[i] + right * offset);
  }
  return out;
}

std::vector<WorldPiece> layOutRoad(const CityPlan& from, const CityPlan& to, const RoadLink& link, const StreetGrid& grid) {
  const std::vector<Vec3> points = roadLine(from, to, grid);
  const float width = link.width(grid);
  std::vector<WorldPiece> out;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const Vec3 d = points[i + 1] - points[i];
    const float length = d.length() + width;  // overlaps the next piece at the bends
    const float heading = std::atan2(d.x, d.z) * kRadToDeg;
    out.push_back(surface("Road", (points[i] + points[i + 1]) * 0.5f, width, length, heading));
  }
  // Edge lines on both sides; a centre line, and on a motorway the lines between its lanes. They
  // begin where the road leaves each city's ring street.
  std::vector<Vec3> painted = points;
  painted.front() = painted.front() + (points[1] - points[0]).normalized() * (grid.streetWidth / 2);
  painted.back() = painted.back() + (points[points.size() - 2] - points.back()).normalized() * (grid.streetWidth / 2);
  // Solid edges; the lines between lanes one may cross dashed (a motorway's middle stays solid).
  const float edge = width / 2 - 0.4f;
  struct Line {
    float offset, dash;
  };
  std::vector<Line> lines = {{-edge, 0}, {0, link.motorway ? 0 : kRoadDash}, {edge, 0}};
  if (link.motorway) lines.insert(lines.end(), {{-width / 4, kRoadDash}, {width / 4, kRoadDash}});
  for (const Line& line : lines) {
    WorldPiece paint = stripPiece("Marking", rightOf(painted, line.offset), kMarkingWidth, kSurfaceTop + kMarkingLift, "Marking");
    paint.mesh.dash = line.dash;
    out.push_back(std::move(paint));
  }
  return out;
}

std::vector<std::vector<Vec3>> streetLanes(const CityPlan& city, const StreetGrid& grid) {
  std::vector<std::vector<Vec3>> lanes;
  const float half = city.halfSize(grid);
  const float end = half + grid.streetWidth / 2;
  for (int i = 0; i <= city.blocks; ++i) {
    const float offset = static_cast<float>(i) * grid.pitch() - half;
    addBothWays(lanes, {city.center + Vec3{offset, 0, -end}, city.center + Vec3{offset, 0, end}}, grid.streetWidth / 4);
    addBothWays(lanes, {city.center + Vec3{-end, 0, offset}, city.center + Vec3{end, 0, offset}}, grid.streetWidth / 4);
  }
  return lanes;
}

std::vector<std::vector<Vec3>> roadLanes(const CityPlan& from, const CityPlan& to, const RoadLink& link,
                                         const StreetGrid& grid) {
  std::vector<std::vector<Vec3>> lanes;
  const std::vector<Vec3> line = roadLine(from, to, grid);
  const float width = link.width(grid);
  if (!link.motorway) {
    addBothWays(lanes, line, width / 4);
    return lanes;
  }
  addBothWays(lanes, line, width / 8);      // inner lanes
  addBothWays(lanes, line, 3 * width / 8);  // outer lanes
  return lanes;
}

std::vector<std::vector<Vec3>> walkerRoutes(const CityPlan& city, const StreetGrid& grid) {
  std::vector<std::vector<Vec3>> routes;
  Dice dice(static_cast<uint64_t>(city.seed) * 7919u);
  const float half = city.halfSize(grid);
  const float inset = grid.blockSize / 2 - kWalkInset;
  const int blocks = city.blocks * city.blocks;
  for (int i = 0; i < grid.walkersPerCity && blocks > 0; ++i) {
    const int block = dice.index(blocks);
    const Vec3 centre = city.center + Vec3{(static_cast<float>(block % city.blocks) + 0.5f) * grid.pitch() - half,
                                           kPavementHeight + kWalkHeight,
                                           (static_cast<float>(block / city.blocks) + 0.5f) * grid.pitch() - half};
    std::vector<Vec3> loop = {centre + Vec3{-inset, 0, -inset}, centre + Vec3{inset, 0, -inset},
                              centre + Vec3{inset, 0, inset}, centre + Vec3{-inset, 0, inset}};
    // Start at a different corner and half of them the other way round.
    std::rotate(loop.begin(), loop.begin() + dice.index(4), loop.end());
    if (dice.unit() < 0.5f) std::reverse(loop.begin(), loop.end());
    routes.push_back(std::move(loop));
  }
  return routes;
}

}  // namespace ravo
