// The world's layout, on the game's own description in GamePlay.json: every city reachable by
// road, no building standing on a street or road, cities apart, buildings varied, and the same
// description always giving the same world.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numeric>
#include <queue>
#include <set>
#include <unordered_map>

#include "flow/city_jobs.h"
#include "flow/city_layout.h"
#include "flow/ground_look.h"
#include "flow/street_look.h"
#include "flow/railway.h"
#include "flow/trees.h"
#include "flow/world_terrain.h"

namespace ravo {
namespace {

// The scene's world as plain data, the input to the layout functions the tests call. RoadLink's
// `from` and `to` are indexes into `cities`, so the cities must keep the order the scene lists
// them in.
struct WorldDescription {
  StreetGrid grid;
  std::vector<CityPlan> cities;
  std::vector<RoadLink> roads;
  TerrainPlan terrain;
  WaterPlan water;
  RailwayPlan railway;
  std::vector<ReservedArea> reserved;
};

Vec3 vec3(const Json& j) { return {j[0], j[1], j[2]}; }

// Parses the scene afresh on each call and reads the first component of the first object named
// "World".
WorldDescription gamePlayWorld() {
  const Json scene = Json::parse(std::ifstream(RAVO_CONTENT_DIR "/scenes/GamePlay.json"));
  for (const Json& o : scene["objects"]) {
    if (o.value("name", "") != "World") continue;
    const Json& c = o["components"][0];
    WorldDescription d;
    d.grid.blockSize = c["grid"]["blockSize"];
    d.grid.streetWidth = c["grid"]["streetWidth"];
    d.grid.roadWidth = c["grid"]["roadWidth"];
    for (const Json& city : c["cities"]) {
      CityPlan p;
      p.name = city["name"];
      p.center = {city["center"][0], city["center"][1], city["center"][2]};
      p.blocks = city["blocks"];
      p.seed = city["seed"];
      d.cities.push_back(p);
    }
    for (const Json& r : c["roads"]) d.roads.push_back({r["from"], r["to"], r.value("motorway", false)});
    const Json& t = c["terrain"];
    // The values go in by position, so their order has to follow TerrainPlan's own; two swapped
    // JSON values would still compile.
    d.terrain = {t["size"], t["cellSize"], t["cellsPerPiece"], t["hillHeight"], t["hillScale"], t["seed"], t["flatMargin"], t["flatBlend"]};
    const Json& w = c["water"];
    for (const Json& p : w["river"]) d.water.river.push_back(vec3(p));
    d.water.riverWidth = w["riverWidth"];
    for (const Json& l : w["lakes"]) d.water.lakes.push_back({vec3(l["center"]), l["radius"]});
    d.water.coast = w["coast"];
    d.water.waterLevel = w["waterLevel"];
    d.water.depth = w["depth"];
    d.water.bank = w["bank"];
    for (const Json& p : c["railway"]["corners"]) d.railway.corners.push_back(vec3(p));
    for (const Json& a : c["reserved"]) d.reserved.push_back({a["name"], vec3(a["center"]), vec3(a["size"])});
    return d;
  }
  // A fatal assertion needs a void function, so this one records a failure and returns an empty
  // description instead.
  ADD_FAILURE() << "GamePlay.json has no World object";
  return {};
}

// A piece's footprint on the ground: centre, half extents along its own axes, heading.
struct Footprint {
  float x, z, halfW, halfL, heading;
};

// Halves the mesh's x and z size and turns degrees into the radians overlap() takes. Height plays
// no part, so pieces above one another count as overlapping.
Footprint footprint(const WorldPiece& p) {
  return {p.position.x, p.position.z, p.mesh.size.x / 2, p.mesh.size.z / 2, p.heading * kDegToRad};
}

// Separating-axis test of two rotated rectangles.
bool overlap(const Footprint& a, const Footprint& b) {
  // The rectangle's width axis, then its length axis, as (x, z) with z kept in Vec2's y. A heading
  // of 90 degrees gives (0, -1) and (1, 0), so the length points along x.
  const auto axes = [](const Footprint& f) {
    return std::array<Vec2, 2>{Vec2{std::cos(f.heading), -std::sin(f.heading)}, Vec2{std::sin(f.heading), std::cos(f.heading)}};
  };
  // Half the length of the rectangle's shadow on an axis: each half extent weighted by how far its
  // own axis lies along that one. A footprint of half extents 1 and 5 at heading 0 reaches 1 along
  // x, 5 along z and about 4.2 along the diagonal.
  const auto reach = [&](const Footprint& f, Vec2 axis) {
    const auto ax = axes(f);
    return f.halfW * std::fabs(ax[0].x * axis.x + ax[0].y * axis.y) + f.halfL * std::fabs(ax[1].x * axis.x + ax[1].y * axis.y);
  };
  // Two convex shapes are apart exactly when some axis separates their shadows, and for rectangles
  // the four side directions are enough to try.
  for (const Footprint* f : {&a, &b})
    for (Vec2 axis : axes(*f)) {
      const float gap = std::fabs((b.x - a.x) * axis.x + (b.z - a.z) * axis.y);
      // One separating axis settles it. The strict comparison counts touching as overlapping: two
      // unturned squares of half extent 1, side by side with centres 2 apart, overlap; at 2.1 they
      // do not.
      if (gap > reach(a, axis) + reach(b, axis)) return false;
    }
  return true;
}

// Picks by the exact name, so "Landmark" leaves out parts whose names only begin that way, and
// keeps the order. The result holds copies: a piece's `parent` still indexes the full list it came
// from, not this one.
std::vector<WorldPiece> named(const std::vector<WorldPiece>& pieces, const std::string& name) {
  std::vector<WorldPiece> out;
  for (const WorldPiece& p : pieces)
    if (p.name == name) out.push_back(p);
  return out;
}

// Street bands of a city, as long thin footprints along x and along z.
std::vector<Footprint> streets(const CityPlan& city, const StreetGrid& grid) {
  std::vector<Footprint> out;
  const float half = city.halfSize(grid);
  // One street more than there are blocks, so both outer edges get one: 2 blocks, with a half size
  // of one pitch, give offsets of -1, 0 and 1 pitch.
  for (int i = 0; i <= city.blocks; ++i) {
    const float offset = static_cast<float>(i) * grid.pitch() - half;
    // Both bands keep heading 0; the one running along x swaps its extents instead of turning.
    out.push_back({city.center.x + offset, city.center.z, grid.streetWidth / 2, half, 0});
    out.push_back({city.center.x, city.center.z + offset, half, grid.streetWidth / 2, 0});
  }
  return out;
}

// Union-find over the road list: each road merges the groups of its two cities, and the world is
// connected when every city ends up with the same top one.
TEST(CityLayout, EveryCityCanBeReachedByRoadFromEveryOther) {
  const WorldDescription d = gamePlayWorld();
  ASSERT_EQ(d.cities.size(), 7u);
  std::vector<size_t> group(d.cities.size());
  std::iota(group.begin(), group.end(), 0);
  const auto top = [&](size_t i) {
    while (group[i] != i) i = group[i];
    return i;
  };
  for (const RoadLink& r : d.roads) {
    // Checked before the casts, since a negative index would turn into a huge size_t and reach
    // outside `group`; the bound 7 is the city count asserted above.
    ASSERT_TRUE(r.from >= 0 && r.to >= 0 && r.from < 7 && r.to < 7);
    group[top(static_cast<size_t>(r.from))] = top(static_cast<size_t>(r.to));
  }
  for (size_t i = 0; i < d.cities.size(); ++i) EXPECT_EQ(top(i), top(0)) << d.cities[i].name;
}

// Collects the buildings of all cities before looking at any road, because a road between two
// cities could also cut through a third.
TEST(CityLayout, RoadsStartOnARingStreetAndMeetNoBuilding) {
  const WorldDescription d = gamePlayWorld();
  std::vector<WorldPiece> buildings;
  for (const CityPlan& c : d.cities)
    for (const WorldPiece& b : named(layOutCity(c, d.grid), "Building")) buildings.push_back(b);
  for (const RoadLink& r : d.roads) {
    const CityPlan& from = d.cities[static_cast<size_t>(r.from)];
    const Vec3 exit = roadExit(from, d.cities[static_cast<size_t>(r.to)], d.grid);
    // The outer street lines form a square whose sides lie halfSize from the centre. Of its points
    // only the middles of the sides are this near; a corner would be about 1.41 times as far.
    EXPECT_NEAR((exit - from.center).length(), from.halfSize(d.grid), 1e-3f);
    for (const WorldPiece& road : layOutRoad(from, d.cities[static_cast<size_t>(r.to)], r, d.grid))
      for (const WorldPiece& b : buildings)
        EXPECT_FALSE(overlap(footprint(road), footprint(b))) << "road " << r.from << "-" << r.to << " at " << b.position.x << "," << b.position.z;
  }
}

TEST(CityLayout, NoBuildingStandsOnAStreetAndCitiesKeepApart) {
  const WorldDescription d = gamePlayWorld();
  for (const CityPlan& c : d.cities) {
    const std::vector<WorldPiece> buildings = named(layOutCity(c, d.grid), "Building");
    EXPECT_GE(buildings.size(), static_cast<size_t>(c.blocks * c.blocks * 2)) << c.name;
    for (const Footprint& street : streets(c, d.grid))
      for (const WorldPiece& b : buildings) EXPECT_FALSE(overlap(street, footprint(b))) << c.name;
    for (const CityPlan& other : d.cities) {
      if (&other == &c) continue;
      // Half of each ring street lies outside its city's half size, together one street width; two
      // road widths of open land come on top.
      const float reach = c.halfSize(d.grid) + other.halfSize(d.grid) + d.grid.streetWidth + 2 * d.grid.roadWidth;
      EXPECT_GT((other.center - c.center).length(), reach) << c.name << " and " << other.name;
    }
  }
}

// A car's width along one stretch of a traffic lane.
Footprint laneStretch(const Vec3& a, const Vec3& b) {
  const Vec3 d = b - a;
  // The angle is measured from z towards x, to fit the length axis (sin, cos) in overlap(): a
  // stretch of 10 m along x gets a heading of 90 degrees and a halfL of 5. The half width of 1
  // suits a car; the walker and train checks overwrite it. Two equal points give length 0 and
  // heading 0.
  return {(a.x + b.x) / 2, (a.z + b.z) / 2, 1, d.length() / 2, std::atan2(d.x, d.z)};
}

TEST(CityLayout, TrafficLanesKeepClearOfBuildings) {
  const WorldDescription d = gamePlayWorld();
  std::vector<std::vector<Vec3>> lanes;
  std::vector<WorldPiece> buildings;
  for (const CityPlan& c : d.cities) {
    for (const WorldPiece& b : named(layOutCity(c, d.grid), "Building")) buildings.push_back(b);
    for (auto& lane : streetLanes(c, d.grid)) lanes.push_back(lane);
  }
  for (const RoadLink& r : d.roads)
    for (auto& lane : roadLanes(d.cities[static_cast<size_t>(r.from)], d.cities[static_cast<size_t>(r.to)], r, d.grid))
      lanes.push_back(lane);
  // More than 98 lanes, 14 for each of the seven cities, so that the loops below cannot pass by
  // having nothing to test.
  EXPECT_GT(lanes.size(), 14u * 7);
  for (const auto& lane : lanes)
    for (size_t i = 1; i < lane.size(); ++i)
      for (const WorldPiece& b : buildings)
        EXPECT_FALSE(overlap(laneStretch(lane[i - 1], lane[i]), footprint(b))) << b.position.x << "," << b.position.z;
}

// Each city has one landmark, on a lot beside its middle crossing (off the streets).
TEST(CityLayout, EachCityHasALandmarkBesideItsMiddleCrossing) {
  const WorldDescription d = gamePlayWorld();
  std::set<std::string> kinds;
  for (const CityPlan& c : d.cities) {
    const std::vector<WorldPiece> pieces = layOutCity(c, d.grid);
    const std::vector<WorldPiece> landmarks = named(pieces, "Landmark");
    ASSERT_EQ(landmarks.size(), 1u) << c.name;
    const Vec3 at = landmarks[0].position - c.center;
    // The smaller of the two offsets clears the street's half width by a metre, so both are
    // positive and the landmark stands on the +x, +z side of the centre.
    EXPECT_GT(std::min(at.x, at.z), d.grid.streetWidth / 2 + 1) << c.name;
    EXPECT_LT(std::max(at.x, at.z), d.grid.pitch() / 2) << c.name;
    // A signature of the landmark: the names and shapes of all its parts in laying order. Sizes
    // and places stay out of it, so two landmarks that differ only in size count as one kind.
    std::string look;
    for (const WorldPiece& p : pieces)
      if (p.name.starts_with("Landmark")) look += p.name + std::to_string(static_cast<int>(p.mesh.shape));
    kinds.insert(look);
  }
  EXPECT_EQ(kinds.size(), 3u) << "towers, monuments and domed halls";
}

TEST(CityLayout, BuildingsVaryInColourAndHeight) {
  const WorldDescription d = gamePlayWorld();
  const std::vector<WorldPiece> buildings = named(layOutCity(d.cities[0], d.grid), "Building");
  std::set<int> colours;  // facades of the one facade material
  float low = 1e9f, high = 0;
  for (const WorldPiece& b : buildings) {
    colours.insert(b.mesh.variant);
    low = std::min(low, b.mesh.size.y);
    high = std::max(high, b.mesh.size.y);
  }
  EXPECT_GE(colours.size(), 4u);
  EXPECT_GT(high - low, 10);
}

TEST(CityLayout, TheSameDescriptionGivesTheSameWorldAndTheSeedChangesIt) {
  const WorldDescription d = gamePlayWorld();
  const auto same = [](const std::vector<WorldPiece>& a, const std::vector<WorldPiece>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i].name != b[i].name || !(a[i].position == b[i].position) || !(a[i].mesh == b[i].mesh) || a[i].material != b[i].material)
        return false;
    return true;
  };
  EXPECT_TRUE(same(layOutCity(d.cities[0], d.grid), layOutCity(d.cities[0], d.grid)));
  CityPlan reseeded = d.cities[0];
  reseeded.seed += 1;
  EXPECT_FALSE(same(layOutCity(d.cities[0], d.grid), layOutCity(reseeded, d.grid)));
}

// ---------------------------------------------------------------------------- the land between

// The ground as CityWorld shapes it from the description.
TerrainShape terrainOf(const WorldDescription& d) {
  // Every zone is gathered before the shape is built from them. The terrain tests speak for the
  // game only while these margins match the ones CityWorld uses.
  FlatZones flat;
  for (const CityPlan& c : d.cities) {
    // Reaches to the outer edge of the ring street, whose middle line lies at halfSize.
    const float half = c.halfSize(d.grid) + d.grid.streetWidth / 2;
    flat.boxes.push_back({c.center, half, half});
  }
  for (const RoadLink& r : d.roads)
    flat.addLine(roadLine(d.cities[static_cast<size_t>(r.from)], d.cities[static_cast<size_t>(r.to)], d.grid), r.width(d.grid) / 2);
  flat.addLine(railLine(d.railway), 2);
  for (const ReservedArea& a : d.reserved) flat.boxes.push_back({a.center, a.size.x / 2, a.size.z / 2});
  return TerrainShape(d.terrain, d.water, flat);
}

std::vector<WorldPiece> allBuildings(const WorldDescription& d) {
  std::vector<WorldPiece> out;
  for (const CityPlan& c : d.cities)
    for (const WorldPiece& b : named(layOutCity(c, d.grid), "Building")) out.push_back(b);
  return out;
}

bool inside(const Footprint& f, float x, float z) { return overlap(f, {x, z, 0.01f, 0.01f, 0}); }

// Along the whole width of every road, nothing of the ground stands above the road's surface, and
// wherever the ground falls away (water) a bridge carries the road, railings on both sides.
TEST(WorldTerrain, EveryRoadCanBeDrivenOverHillsAndWater) {
  const WorldDescription d = gamePlayWorld();
  const TerrainShape shape = terrainOf(d);
  int bridges = 0;
  for (const RoadLink& r : d.roads) {
    const std::vector<Vec3> line = roadLine(d.cities[static_cast<size_t>(r.from)], d.cities[static_cast<size_t>(r.to)], d.grid);
    const std::vector<WorldPiece> spans = layOutBridges(line, r.width(d.grid), shape);
    const std::vector<WorldPiece> decks = named(spans, "BridgeDeck");
    EXPECT_EQ(named(spans, "BridgeRailing").size(), 2 * decks.size());
    bridges += static_cast<int>(decks.size());
    for (size_t i = 1; i < line.size(); ++i) {
      const Vec3 along = line[i] - line[i - 1];
      const Vec3 right = Vec3{along.z, 0, -along.x}.normalized();
      for (float t = 0; t <= along.length(); t += 2)
        for (float side = -0.5f; side <= 0.5f; side += 0.25f) {
          // `side` takes -0.5, -0.25, 0, 0.25 and 0.5, steps a float holds exactly, so both edges
          // of the road are sampled. For a 12 m road they lie 6 m either side of the middle.
          const Vec3 p = line[i - 1] + along.normalized() * t + right * (side * r.width(d.grid));
          const float ground = shape.height(p.x, p.z);
          ASSERT_LE(ground, 0.02f) << "ground above road " << r.from << "-" << r.to << " at " << p.x << "," << p.z;
          // A dip of less than 0.3 m needs no bridge: ground at -0.2 is passed over, ground at
          // -0.5 must lie under a deck.
          if (ground > -0.3f) continue;
          const bool bridged = std::any_of(decks.begin(), decks.end(), [&](const WorldPiece& b) { return inside(footprint(b), p.x, p.z); });
          ASSERT_TRUE(bridged) << "road " << r.from << "-" << r.to << " over a hole at " << p.x << "," << p.z;
        }
    }
  }
  EXPECT_GE(bridges, 3) << "the river and the lake are crossed on bridges";
}

// Every road of the game's world is lined with plants, each standing on the ground off the road
// (clear of its edge, never in water) and none close to the cities at the road's ends.
TEST(WorldTerrain, TreesAndBushesLineTheRoadsOnTheGround) {
  const WorldDescription d = gamePlayWorld();
  const TerrainShape shape = terrainOf(d);
  for (const RoadLink& r : d.roads) {
    const std::vector<Vec3> line = roadLine(d.cities[static_cast<size_t>(r.from)], d.cities[static_cast<size_t>(r.to)], d.grid);
    const std::vector<WorldPiece> plants = layOutRoadside(line, r.width(d.grid), shape);
    EXPECT_GE(named(plants, "TreeTrunk").size(), 5u) << "road " << r.from << "-" << r.to;
    EXPECT_EQ(named(plants, "TreeTrunk").size(), named(plants, "TreeCrown").size());
    for (const WorldPiece& p : plants) {
      if (p.name == "TreeCrown") continue;
      float nearest = 1e9f;
      for (size_t i = 1; i < line.size(); ++i) {
        const Vec3 a{line[i - 1].x, 0, line[i - 1].z}, b{line[i].x, 0, line[i].z}, q{p.position.x, 0, p.position.z};
        // Share of the way from a to b at which the line is nearest to q, clamped so that it stays
        // on the stretch: for a stretch from x 0 to 100, a plant at x 30 gives 0.3 and one at x
        // -20 gives 0. The floor under the divisor keeps a stretch of zero length from dividing by
        // zero.
        const float t = std::clamp(dot(q - a, b - a) / std::max(dot(b - a, b - a), 1e-6f), 0.0f, 1.0f);
        nearest = std::min(nearest, distance(q, a + (b - a) * t));
      }
      EXPECT_GT(nearest, r.width(d.grid) / 2 + 3) << p.name << " on the road at " << p.position.x << "," << p.position.z;
      EXPECT_LE(shape.waterDepth(p.position.x, p.position.z), 0) << p.name << " in water";
      const float bottom = p.name == "Bush" ? p.position.y - 0.5f : p.position.y - p.mesh.height / 2;
      // Plants are sunk by 10 cm, give or take 5: over ground at 2.0 the bottom lies between 1.85
      // and 1.95.
      EXPECT_NEAR(bottom, shape.height(p.position.x, p.position.z) - 0.1f, 0.05f) << p.name << " off the ground";
      EXPECT_GT(distance(p.position, line.front()), 40) << "near a city";
      EXPECT_GT(distance(p.position, line.back()), 40) << "near a city";
    }
  }
}

TEST(WorldTerrain, HasHillsRiverLakeAndSeaAndIsCutIntoPieces) {
  const WorldDescription d = gamePlayWorld();
  const TerrainShape shape = terrainOf(d);
  const std::vector<WorldPiece> ground = layOutTerrain(shape);
  const std::vector<WorldPiece> pieces = named(ground, "Terrain");
  EXPECT_GE(pieces.size(), 64u);
  EXPECT_EQ(named(ground, "FarGround").size(), 3u) << "west, east and north of the terrain; the sea lies south";
  const float edge = d.terrain.size / 2;
  // Vec2's y carries z here: the three points walk the west, east and north edges. The south edge,
  // where the sea lies, is left out.
  for (float along = -edge; along <= edge; along += 10)  // flat at the edge, where the far ground begins
    for (const Vec2 p : {Vec2{-edge, along}, Vec2{edge, along}, Vec2{along, edge}})
      ASSERT_LE(shape.height(p.x, p.y), 0.01f) << p.x << "," << p.y;
  float highest = 0;
  for (const WorldPiece& p : pieces) {
    EXPECT_TRUE(p.solid);
    // Heights stand at the corners of the cells, one more each way than there are cells: 16
    // segments need 17 * 17 = 289.
    ASSERT_EQ(p.mesh.heights.size(), static_cast<size_t>((p.mesh.segments + 1) * (p.mesh.segments + 1)));
    for (float h : p.mesh.heights) highest = std::max(highest, h);
  }
  EXPECT_GT(highest, 15) << "hills";
  const Vec3 river = d.water.river[d.water.river.size() / 2];
  EXPECT_GT(shape.waterDepth(river.x, river.z), 1);
  EXPECT_GT(shape.waterDepth(d.water.lakes[0].center.x, d.water.lakes[0].center.z), 1);
  // `coast` is a z coordinate with the sea on its lower side, so 100 m below it there must be
  // water.
  EXPECT_GT(shape.waterDepth(0, d.water.coast - 100), 1);
  std::set<std::string> water;
  for (const WorldPiece& p : layOutWater(shape)) water.insert(p.name);
  EXPECT_EQ(water, (std::set<std::string>{"River", "Lake", "Sea"}));
}

// The railway passes beside several cities, on dry flat ground clear of buildings and parked
// cars, with a station platform at each of them beside the track, clear of the train and of
// every street and road.
TEST(WorldTerrain, TheRailwayRunsPastSeveralCitiesOnDryFlatGround) {
  const WorldDescription d = gamePlayWorld();
  const TerrainShape shape = terrainOf(d);
  const std::vector<Vec3> line = railLine(d.railway);
  ASSERT_GE(line.size(), 2u);
  std::vector<WorldPiece> buildings = allBuildings(d);
  for (const CityPlan& c : d.cities)
    for (const WorldPiece& car : named(layOutCity(c, d.grid), "ParkedCar")) buildings.push_back(car);
  std::set<std::string> served;
  for (size_t i = 1; i < line.size(); ++i) {
    const Vec3 along = line[i] - line[i - 1];
    for (float t = 0; t <= along.length(); t += 4) {
      const Vec3 p = line[i - 1] + along.normalized() * t;
      ASSERT_NEAR(shape.height(p.x, p.z), 0, 0.01f) << p.x << "," << p.z;
      // Squares 6 m wide every 4 m along the line overlap their neighbours, so the samples leave
      // no gap on it.
      for (const WorldPiece& b : buildings) ASSERT_FALSE(overlap({p.x, p.z, 3, 3, 0}, footprint(b))) << p.x << "," << p.z;
      for (const CityPlan& c : d.cities) {
        // Passing beside a city means coming within 60 m of its ring street's middle line,
        // measured as a square and not as a circle; the set counts a city once however many
        // samples fall near it.
        const float reach = c.halfSize(d.grid) + 60;
        if (std::fabs(p.x - c.center.x) < reach && std::fabs(p.z - c.center.z) < reach) served.insert(c.name);
      }
    }
  }
  EXPECT_GE(served.size(), 3u);
  const std::vector<WorldPiece> stations = layOutStations(d.railway, d.cities, d.grid);
  // Exactly one station for each city the samples came near, which ties the 60 m above to the
  // cities layOutStations chooses.
  EXPECT_EQ(stations.size(), served.size());
  std::vector<Footprint> ways;
  for (const CityPlan& c : d.cities) {
    for (const Footprint& f : streets(c, d.grid)) ways.push_back(f);
    for (const WorldPiece& b : named(layOutCity(c, d.grid), "Building")) ways.push_back(footprint(b));
  }
  for (const RoadLink& r : d.roads)
    for (const WorldPiece& p : layOutRoad(d.cities[static_cast<size_t>(r.from)], d.cities[static_cast<size_t>(r.to)], r, d.grid))
      if (p.name == "Road") ways.push_back(footprint(p));
  for (const WorldPiece& s : stations) {
    for (const Footprint& w : ways) EXPECT_FALSE(overlap(footprint(s), w)) << s.name;
    for (size_t i = 1; i < line.size(); ++i) {
      Footprint train = laneStretch(line[i - 1], line[i]);
      train.halfW = 1.6f;  // half the train's width and a little
      EXPECT_FALSE(overlap(footprint(s), train)) << s.name;
    }
  }
}

// The helipad, airfield and harbour grounds: flat, and nothing built on them.
TEST(WorldTerrain, ReservedAreasStayFlatAndEmpty) {
  const WorldDescription d = gamePlayWorld();
  const TerrainShape shape = terrainOf(d);
  std::set<std::string> names;
  std::vector<WorldPiece> built = allBuildings(d);
  for (const RoadLink& r : d.roads)
    for (const WorldPiece& p : layOutRoad(d.cities[static_cast<size_t>(r.from)], d.cities[static_cast<size_t>(r.to)], r, d.grid))
      if (p.name == "Road") built.push_back(p);
  for (const CityPlan& c : d.cities) built.push_back(named(layOutCity(c, d.grid), "Streets")[0]);
  for (const ReservedArea& a : d.reserved) {
    names.insert(a.name);
    const Footprint area{a.center.x, a.center.z, a.size.x / 2, a.size.z / 2, 0};
    for (const WorldPiece& p : built) EXPECT_FALSE(overlap(area, footprint(p))) << a.name << " and " << p.name;
    for (const Vec3& p : railLine(d.railway)) EXPECT_FALSE(inside(area, p.x, p.z)) << a.name << " and the railway";
    for (float x = -0.5f; x <= 0.5f; x += 0.1f)
      for (float z = -0.5f; z <= 0.5f; z += 0.1f)
        EXPECT_NEAR(shape.height(a.center.x + x * a.size.x, a.center.z + z * a.size.z), 0, 0.01f) << a.name;
  }
  EXPECT_EQ(names, (std::set<std::string>{"Helipad", "Airfield", "Harbour", "BuildingSite"}));
}

// ---------------------------------------------------------------------------- city life

// Parked cars stand off the carriageways (in car parks and on the verge outside the ring street),
// clear of buildings and of every road leaving the city; walkers' routes keep to the pavements,
// clear of the buildings.
TEST(CityLife, ParkedCarsKeepOffTheStreetsAndWalkersKeepToPavements) {
  const WorldDescription d = gamePlayWorld();
  std::vector<WorldPiece> roads;
  for (const RoadLink& r : d.roads)
    for (const WorldPiece& p : layOutRoad(d.cities[static_cast<size_t>(r.from)], d.cities[static_cast<size_t>(r.to)], r, d.grid))
      if (p.name == "Road") roads.push_back(p);
  for (const CityPlan& c : d.cities) {
    const std::vector<WorldPiece> pieces = layOutCity(c, d.grid);
    const std::vector<WorldPiece> parked = named(pieces, "ParkedCar");
    const std::vector<WorldPiece> buildings = named(pieces, "Building");
    EXPECT_GE(parked.size(), static_cast<size_t>(c.blocks * 4)) << c.name;
    for (const WorldPiece& car : parked) {
      const Footprint f = footprint(car);
      for (const Footprint& street : streets(c, d.grid)) ASSERT_FALSE(overlap(street, f)) << c.name << " " << car.position.x << "," << car.position.z;
      for (const WorldPiece& b : buildings) ASSERT_FALSE(overlap(footprint(b), f)) << c.name;
      for (const WorldPiece& r : roads) ASSERT_FALSE(overlap(footprint(r), f)) << c.name << " " << car.position.x << "," << car.position.z;
    }
    const std::vector<std::vector<Vec3>> routes = walkerRoutes(c, d.grid);
    // gamePlayWorld does not read walkersPerCity from the scene, so this is StreetGrid's own
    // default.
    EXPECT_EQ(routes.size(), static_cast<size_t>(d.grid.walkersPerCity));
    for (const auto& route : routes)
      for (size_t i = 0; i < route.size(); ++i) {
        // The remainder closes the loop: with 4 points the last leg runs from point 3 back to
        // point 0.
        Footprint leg = laneStretch(route[i], route[(i + 1) % route.size()]);
        leg.halfW = 0.3f;
        for (const WorldPiece& b : buildings) ASSERT_FALSE(overlap(leg, footprint(b))) << c.name;
        for (const Footprint& street : streets(c, d.grid)) ASSERT_FALSE(overlap(leg, street)) << c.name;
      }
  }
}

// ---------------------------------------------------------------------------- routes

// Every traffic lane of the description: the streets of each city and the roads between them.
std::vector<std::vector<Vec3>> allLanes(const WorldDescription& d) {
  std::vector<std::vector<Vec3>> lanes;
  for (const CityPlan& c : d.cities)
    for (auto& lane : streetLanes(c, d.grid)) lanes.push_back(lane);
  for (const RoadLink& r : d.roads)
    for (auto& lane : roadLanes(d.cities[static_cast<size_t>(r.from)], d.cities[static_cast<size_t>(r.to)], r, d.grid))
      lanes.push_back(lane);
  return lanes;
}

// Distances by road: points every few metres along every lane, joined along the lane and to the
// points of other lanes within a street's reach (crossings, the other way, roads meeting
// streets), driven either way.
class RoadMap {
 public:
  // Two passes, and in this order: the first sets points along the lanes, linking each to the one
  // before, and the second joins lanes to each other, for which the grid must already hold every
  // point.
  explicit RoadMap(const std::vector<std::vector<Vec3>>& lanes) {
    for (size_t l = 0; l < lanes.size(); ++l)
      for (size_t i = 1; i < lanes[l].size(); ++i) {
        const Vec3 a = lanes[l][i - 1], step = lanes[l][i] - a;
        // Rounds the number of parts down, so on a stretch of 4 m or more the points lie at least
        // 4 m apart: 10 m gives 2 parts of 5 m. A shorter stretch still gets 1 part.
        const int parts = std::max(1, static_cast<int>(step.length() / kSpacing));
        // Point 0 is made only on the first stretch, since later stretches start where the last
        // one ended. Just that first point of a lane is not joined backwards; otherwise it would
        // be linked to the end of the lane before.
        for (int k = (i == 1 ? 0 : 1); k <= parts; ++k) add(a + step * (static_cast<float>(k) / parts), l, k > 0 || i > 1);
      }
    // Each pair is found from both sides and so linked more than once, which costs time but cannot
    // change a shortest path. link() changes neither the number of points nor the grid, so both
    // can be walked meanwhile.
    for (size_t n = 0; n < points_.size(); ++n)
      forNear(points_[n].at, kJoin, [&](size_t m) {
        // Leaves out the point itself and its own lane, so a sharp bend cannot be cut short
        // through the join distance.
        if (lane_[m] != lane_[n]) link(n, m);
      });
  }
  // Metres by road from the road point nearest `from` to the one nearest `to` (each within
  // `reach` of a lane, else a very large number).
  float distance(const Vec3& from, const Vec3& to, float reach) const {
    // Dijkstra's search between the two nearest points. The way from `from` and `to` to their
    // points is not counted, so the result can be off by a few metres.
    const size_t start = nearest(from, reach), goal = nearest(to, reach);
    if (start == kNone || goal == kNone) return 1e9f;
    std::vector<float> best(points_.size(), 1e9f);
    using Open = std::pair<float, size_t>;
    std::priority_queue<Open, std::vector<Open>, std::greater<Open>> open;
    best[start] = 0;
    open.push({0, start});
    while (!open.empty()) {
      const auto [at, n] = open.top();
      open.pop();
      // Link lengths are never negative, so the first time the goal comes off the queue its
      // distance is final.
      if (n == goal) return at;
      // The queue keeps old entries when a shorter way is found. A point queued at 12 and then at
      // 9 is handled at 9, and the entry of 12 is dropped here.
      if (at > best[n]) continue;
      for (const auto& [m, w] : points_[n].links)
        if (at + w < best[m]) open.push({best[m] = at + w, m});
    }
    return 1e9f;
  }

 private:
  static constexpr float kSpacing = 4;  // m between points along a lane
  static constexpr float kJoin = 7;     // m: lanes this close can be driven across
  static constexpr size_t kNone = static_cast<size_t>(-1);
  struct Point {
    Vec3 at;
    // The other point's index and the metres to it. Indexes stay valid while the point list grows,
    // where pointers would not.
    std::vector<std::pair<size_t, float>> links;
  };
  static int64_t cell(float x, float z) {
    return (static_cast<int64_t>(std::floor(x / 8)) << 32) ^ static_cast<int64_t>(std::floor(z / 8) + (1 << 30));
  }
  // Keeps points_ and lane_ in step, one entry each at the same index, and files the index in the
  // grid. `joinToLast` needs an earlier point to exist.
  void add(const Vec3& at, size_t lane, bool joinToLast) {
    points_.push_back({at, {}});
    lane_.push_back(lane);
    grid_[cell(at.x, at.z)].push_back(points_.size() - 1);
    if (joinToLast) link(points_.size() - 2, points_.size() - 1);
  }
  void link(size_t a, size_t b) {
    const float w = (points_[a].at - points_[b].at).length();
    points_[a].links.push_back({b, w});
    points_[b].links.push_back({a, w});
  }
  template <class F>
  void forNear(const Vec3& p, float reach, F&& f) const {
    // Looks in the cells at p and 8 m to each side, so `reach` must not exceed 8, a cell's size;
    // kJoin is 7. Cells hold points further off too, hence the exact test, and f must bear getting
    // the same point again.
    for (float dx = -8; dx <= 8; dx += 8)
      for (float dz = -8; dz <= 8; dz += 8) {
        const auto it = grid_.find(cell(p.x + dx, p.z + dz));
        if (it == grid_.end()) continue;
        for (size_t m : it->second)
          if ((points_[m].at - p).length() <= reach) f(m);
      }
  }
  // Looks through all points and measures on the flat, so height differences do not matter.
  // Starting at `reach` makes the limit and the search one comparison; a point exactly at the
  // limit still counts, and with none in range kNone comes back.
  size_t nearest(const Vec3& p, float reach) const {
    size_t best = kNone;
    float bestDistance = reach;
    for (size_t n = 0; n < points_.size(); ++n) {
      const Vec3 d = points_[n].at - p;
      const float flat = std::hypot(d.x, d.z);
      if (flat <= bestDistance) bestDistance = flat, best = n;
    }
    return best;
  }
  std::vector<Point> points_;
  std::vector<size_t> lane_;
  std::unordered_map<int64_t, std::vector<size_t>> grid_;
};

// Where the scene puts the player's vehicle (the scene manager's place) and each finish gate.
struct RoutePlaces {
  Vec3 start;
  std::vector<std::pair<std::string, Vec3>> finishes;
};

RoutePlaces gamePlayRoutes() {
  const Json scene = Json::parse(std::ifstream(RAVO_CONTENT_DIR "/scenes/GamePlay.json"));
  RoutePlaces r;
  for (const Json& o : scene["objects"]) {
    const std::string name = o.value("name", "");
    if (name == "Manager") r.start = vec3(o["transform"]["position"]);
    if (name.starts_with("Finish")) r.finishes.push_back({name, vec3(o["transform"]["position"])});
  }
  return r;
}

// Every city route is a real drive: its finish gate stands on a street or road, on flat dry
// ground, at least 1 km by road from where the vehicle starts.
TEST(Routes, EveryFinishIsAtLeastAKilometreByRoadFromTheStart) {
  const WorldDescription d = gamePlayWorld();
  const RoutePlaces places = gamePlayRoutes();
  const TerrainShape shape = terrainOf(d);
  const RoadMap roads(allLanes(d));
  ASSERT_EQ(places.finishes.size(), 7u);
  for (const auto& [name, at] : places.finishes) {
    const float byRoad = roads.distance(places.start, at, d.grid.streetWidth / 2);
    EXPECT_GE(byRoad, 1000) << name << " at " << at.x << "," << at.z;
    // The upper bound catches the 1e9 that stands for no way or no lane near, which the lower
    // bound alone would let through.
    EXPECT_LT(byRoad, 5000) << name << " is not on a street or road";
    EXPECT_NEAR(shape.height(at.x, at.z), 0, 0.01f) << name;
  }
}

// The road map itself: along one street it measures the street, and across town it goes round
// the blocks rather than through them.
TEST(Routes, TheRoadMapMeasuresAlongStreetsAndRoundBlocks) {
  const WorldDescription d = gamePlayWorld();
  const RoadMap roads(allLanes(d));
  const CityPlan& c = d.cities[0];
  const float pitch = d.grid.pitch();
  // Two pitches straight along z. The slack of 8 m covers the snapping of both ends to points some
  // metres apart.
  EXPECT_NEAR(roads.distance(c.center, c.center + Vec3{0, 0, 2 * pitch}, 4), 2 * pitch, 8);
  const Vec3 corner = c.center + Vec3{pitch / 2, 0, pitch / 2};  // the middle of a block
  EXPECT_GT(roads.distance(c.center, corner, 4), 1e8f);
  // One pitch over and one up: the straight line would be 1.41 pitches, but the streets make it 2.
  EXPECT_NEAR(roads.distance(c.center, c.center + Vec3{pitch, 0, pitch}, 4), 2 * pitch, 12);
}

// ---------------------------------------------------------------------------- the street look

const std::set<std::string> kFurniture = {"Bench", "BenchSeat", "BenchBack", "Bin", "BinLid", "SignPost", "StreetSign", "StopSign"};

bool isFurniture(const WorldPiece& p) { return kFurniture.count(p.name) > 0; }

float flatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Benches, bins and posts stand on the pavements: off every street and traffic lane (the roads'
// too), off the
// walkers' paths, and (but for the bus-stop posts, which stand at the head of a stop) clear of the
// places the jobs use; what is solid is small.
TEST(StreetLook, FurnitureStandsOnThePavementsClearOfLanesPathsAndStops) {
  const WorldDescription d = gamePlayWorld();
  const std::vector<std::vector<Vec3>> lanes = allLanes(d);
  for (const CityPlan& c : d.cities) {
    const std::vector<WorldPiece> pieces = layOutCity(c, d.grid);
    const std::vector<Vec3> jobs = jobPlaces(c, d.grid);
    std::vector<Footprint> legs;
    for (const auto& route : walkerRoutes(c, d.grid))
      for (size_t i = 0; i < route.size(); ++i) {
        legs.push_back(laneStretch(route[i], route[(i + 1) % route.size()]));
        legs.back().halfW = 0.3f;
      }
    int solid = 0, stopSigns = 0;
    for (const WorldPiece& p : pieces) {
      if (!isFurniture(p)) continue;
      const Footprint f = footprint(p);
      SCOPED_TRACE(c.name + " " + p.name + " at " + std::to_string(p.position.x) + "," + std::to_string(p.position.z));
      for (const Footprint& street : streets(c, d.grid)) ASSERT_FALSE(overlap(street, f));
      for (const auto& lane : lanes)
        for (size_t i = 1; i < lane.size(); ++i) ASSERT_FALSE(overlap(laneStretch(lane[i - 1], lane[i]), f));
      // The position is the middle of the piece, so this is its lower edge: a plate 0.6 m high at
      // 2.6 m begins at 2.3 m, and walkers pass under it.
      if (p.position.y - p.mesh.size.y / 2 < 2.2f) {  // what stands below head height
        for (const Footprint& leg : legs) ASSERT_FALSE(overlap(leg, f));
      }
      // Made under its block's pavement, to stream and batch with it.
      ASSERT_GE(p.parent, 0);
      const WorldPiece& block = pieces[static_cast<size_t>(p.parent)];
      ASSERT_EQ(block.name, "Pavement");
      EXPECT_LE(std::max(std::fabs(p.position.x - block.position.x), std::fabs(p.position.z - block.position.z)),
                d.grid.blockSize / 2 + d.grid.streetWidth / 2);
      const bool nearJob = std::any_of(jobs.begin(), jobs.end(), [&](Vec3 j) { return flatDistance(j, p.position) < kKeptClear; });
      if (p.name == "StopSign") {
        ++stopSigns;
        EXPECT_LT(std::min(flatDistance(jobs[0], p.position), flatDistance(jobs[1], p.position)), 6.0f) << "at a passenger stop";
      } else if (p.name != "SignPost" || !nearJob) {
        // A SignPost may stand near a job's place; any other piece that gets here, a StopSign
        // having gone the other way, must keep clear.
        ASSERT_FALSE(nearJob);
      }
      if (!p.solid) continue;
      ++solid;
      EXPECT_EQ(p.mesh.shape, MeshShape::Box) << "a box collider, not a triangle tree";
      EXPECT_LE(std::max({p.mesh.size.x, p.mesh.size.y, p.mesh.size.z}), 3.2f);
    }
    EXPECT_EQ(stopSigns, 2 * 2) << c.name << ": a plate readable both ways at each of its two stops";
    // Together with the next check this holds the solid pieces between 9 and 38 for 3 by 3 blocks.
    EXPECT_GE(solid, c.blocks * c.blocks) << c.name;
    EXPECT_LE(solid, 4 * c.blocks * c.blocks + 2) << c.name << ": few colliders";
    EXPECT_GE(named(pieces, "Bench").size(), static_cast<size_t>(c.blocks)) << c.name;
    EXPECT_GE(named(pieces, "Bin").size(), static_cast<size_t>(c.blocks)) << c.name;
  }
}

// Lane markings and zebras lie on the asphalt of the streets, kerbs round the blocks' edges; the
// roads' lines between lanes are dashed.
TEST(StreetLook, MarkingsLieOnTheStreetsAndKerbsEdgeTheBlocks) {
  const WorldDescription d = gamePlayWorld();
  for (const RoadLink& r : d.roads) {  // country roads: solid edges, dashed between lanes
    size_t solid = 0, dashed = 0;
    for (const WorldPiece& m : named(layOutRoad(d.cities[static_cast<size_t>(r.from)], d.cities[static_cast<size_t>(r.to)], r, d.grid), "Marking"))
      ++(m.mesh.dash > 0 ? dashed : solid);
    EXPECT_EQ(solid, r.motorway ? 3u : 2u) << r.from << "-" << r.to;
    EXPECT_EQ(dashed, r.motorway ? 2u : 1u) << r.from << "-" << r.to;
  }
  for (const CityPlan& c : d.cities) {
    const std::vector<WorldPiece> pieces = layOutCity(c, d.grid);
    const std::vector<WorldPiece> markings = named(pieces, "Marking"), zebras = named(pieces, "Zebra");
    // One line for each block's length of street, with blocks + 1 streets each way: 2 * 4 * 3 = 24
    // for 3 blocks.
    EXPECT_EQ(markings.size(), static_cast<size_t>(2 * (c.blocks + 1) * c.blocks)) << c.name;
    EXPECT_EQ(zebras.size(), 4u) << c.name;
    const float half = c.halfSize(d.grid);
    for (const std::vector<WorldPiece>* group : {&markings, &zebras})
      for (const WorldPiece& m : *group) {
        EXPECT_GT(m.mesh.dash, 0) << "dashed";
        EXPECT_LT(m.position.y, 0.1f) << "flat on the asphalt";
        EXPECT_FALSE(m.solid);
        for (const Vec3& q : m.mesh.path) {
          const Vec3 p = m.position + q - c.center;
          // On a street band: within half a street of one of the grid's lines, across x or z.
          const auto onLine = [&](float v) {
            const float k = std::round((v + half) / d.grid.pitch());
            return std::fabs(v + half - k * d.grid.pitch()) <= d.grid.streetWidth / 2;
          };
          ASSERT_TRUE(onLine(p.x) || onLine(p.z)) << c.name << " paint off the street at " << p.x << "," << p.z;
        }
      }
    const std::vector<WorldPiece> kerbs = named(pieces, "Kerb");
    EXPECT_EQ(kerbs.size(), static_cast<size_t>(4 * c.blocks * c.blocks)) << c.name;
    for (const WorldPiece& k : kerbs) EXPECT_FALSE(k.solid) << "low and flat: the pavement is the collider";
  }
}

// Each city mixes offices, shops, flats and houses as its own dice fall: towers near the middle,
// houses only at the edge, every building with a door on a side that faces a street.
TEST(StreetLook, CitiesMixBuildingKindsEachByItsOwnDiceWithDoorsOnTheStreets) {
  const WorldDescription d = gamePlayWorld();
  std::set<std::vector<size_t>> mixes;
  for (const CityPlan& c : d.cities) {
    const std::vector<WorldPiece> pieces = layOutCity(c, d.grid);
    const std::vector<WorldPiece> buildings = named(pieces, "Building");
    // Kinds are told by what they carry: a RoofPlant marks an office, a Roof a house, and two
    // Awnings a shop.
    const size_t offices = named(pieces, "RoofPlant").size(), houses = named(pieces, "Roof").size();
    const size_t shops = named(pieces, "Awning").size() / 2;
    // Counts the kinds present by adding up truths as 0 or 1. Flats have no mark of their own and
    // are what is left: 40 buildings with 10 offices, 12 houses and 8 shops leave 10, so 4 kinds.
    const size_t kinds = (offices > 0) + (houses > 0) + (shops > 0) + (buildings.size() > offices + houses + shops);
    EXPECT_GE(kinds, 3u) << c.name;
    mixes.insert({offices, shops, houses});
    for (const WorldPiece& r : named(pieces, "Roof"))
      EXPECT_GT(flatDistance(r.position, c.center), c.halfSize(d.grid) * 0.7f) << c.name << ": houses towards the edge";
    // The corners of the city lie at 1.41 half sizes, so 1.2 shuts offices out of them while still
    // allowing the middles of the sides.
    for (const WorldPiece& r : named(pieces, "RoofPlant"))
      EXPECT_LT(flatDistance(r.position, c.center), c.halfSize(d.grid) * 1.2f) << c.name << ": offices towards the middle";
    const std::vector<WorldPiece> doors = named(pieces, "Door");
    EXPECT_GE(doors.size(), buildings.size()) << c.name << ": every building has a door";
    for (const WorldPiece& door : doors) {
      // The building whose wall it is on, and the block round it.
      const WorldPiece* home = nullptr;
      for (const WorldPiece& b : buildings)
        if (std::fabs(door.position.x - b.position.x) <= b.mesh.size.x / 2 + 0.2f &&
            std::fabs(door.position.z - b.position.z) <= b.mesh.size.z / 2 + 0.2f)
          home = &b;
      ASSERT_NE(home, nullptr) << c.name << " door at " << door.position.x << "," << door.position.z;
      ASSERT_GE(door.parent, 0);
      // Compares positions because `home` points into the filtered copy, while `parent` leads into
      // the full list.
      EXPECT_EQ(pieces[static_cast<size_t>(door.parent)].position, home->position) << "made under its building";
      const Vec3 out = door.position - home->position;
      const bool onX = std::fabs(std::fabs(out.x) - home->mesh.size.x / 2) < 0.15f;
      const bool onZ = std::fabs(std::fabs(out.z) - home->mesh.size.z / 2) < 0.15f;
      ASSERT_TRUE(onX || onZ) << c.name << ": a door stands on a wall";
      const float pitch = d.grid.pitch(), half = c.halfSize(d.grid);
      const Vec3 rel = home->position - c.center;
      // Middle of the block the building stands in: whole pitches counted from the city's edge,
      // plus a half. With a pitch of 100 and a half size of 150, rel.x = 60 gives 2.1, so block 2
      // and a middle at 2.5 * 100 - 150 = 100.
      const Vec3 block{(std::floor((rel.x + half) / pitch) + 0.5f) * pitch - half, 0, (std::floor((rel.z + half) / pitch) + 0.5f) * pitch - half};
      // Positive when the door points the same way from the building as the building lies from its
      // block's middle. A building 20 m towards +x with its door at +8 gives 160; a door at -8
      // gives -160 and looks into the block.
      const float outward = onX ? out.x * (rel.x - block.x) : out.z * (rel.z - block.z);
      EXPECT_GT(outward, 0) << c.name << ": the door looks out of the block, onto a street";
      EXPECT_NEAR(door.position.y - door.mesh.size.y / 2, 0.15f, 0.01f) << "at street level";
    }
  }
  EXPECT_GE(mixes.size(), 4u) << "cities differ in their mix";
}

TEST(StreetLook, GroundMaterialsRepeatInMetresAndTheirTexturesHaveNoSeam) {
  const WorldDescription d = gamePlayWorld();
  for (const WorldPiece& p : layOutCity(d.cities[0], d.grid))
    if (groundTile(p.material) > 0) {
      ASSERT_EQ(p.mesh.tile, groundTile(p.material)) << p.name;
    }
  for (const char* material : {"Asphalt", "Grass", "Pavement", "Ballast"}) {
    const TextureImage t = groundTexture(material);
    ASSERT_GT(t.width, 0) << material;
    // Blocks of 32 x 32 pixels (a paving slab) averaged (the grain gone, the blotches left): across the wrap from
    // the last column of blocks to the first they change no more than between neighbouring
    // columns of blocks inside, as a texture without a seam every few metres does.
    constexpr int kBlock = 32;
    const int across = t.width / kBlock;
    // Mean of the green channel over one block, byte 1 of each four-byte pixel.
    const auto block = [&](int bx, int by) {
      double sum = 0;
      for (int y = by * kBlock; y < (by + 1) * kBlock; ++y)
        for (int x = bx * kBlock; x < (bx + 1) * kBlock; ++x) sum += t.rgba[static_cast<size_t>((y * t.width + x) * 4 + 1)];
      return sum / (kBlock * kBlock);
    };
    const auto step = [&](int a, int b) {
      double sum = 0;
      for (int by = 0; by < t.height / kBlock; ++by) sum += std::abs(block(a, by) - block(b, by));
      return sum;
    };
    double inside = 0;
    for (int bx = 1; bx < across; ++bx) inside += step(bx - 1, bx) / (across - 1);
    // Allows half as much again as inside: a mean step of 8 permits 12 at the wrap, and an even
    // picture with 0 on both sides passes too.
    EXPECT_LE(step(across - 1, 0), 1.5 * inside) << material;
  }
}

}  // namespace
}  // namespace ravo
