// The world's layout, on the game's own description in GamePlay.json: every city reachable by
// road, no building standing on a street or road, cities apart, buildings varied, and the same
// description always giving the same world.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numeric>
#include <set>

#include "flow/city_layout.h"

namespace ravo {
namespace {

struct WorldDescription {
  StreetGrid grid;
  std::vector<CityPlan> cities;
  std::vector<RoadLink> roads;
};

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
    return d;
  }
  ADD_FAILURE() << "GamePlay.json has no World object";
  return {};
}

// A piece's footprint on the ground: centre, half extents along its own axes, heading.
struct Footprint {
  float x, z, halfW, halfL, heading;
};

Footprint footprint(const WorldPiece& p) {
  return {p.position.x, p.position.z, p.mesh.size.x / 2, p.mesh.size.z / 2, p.heading * kDegToRad};
}

// Separating-axis test of two rotated rectangles.
bool overlap(const Footprint& a, const Footprint& b) {
  const auto axes = [](const Footprint& f) {
    return std::array<Vec2, 2>{Vec2{std::cos(f.heading), -std::sin(f.heading)}, Vec2{std::sin(f.heading), std::cos(f.heading)}};
  };
  const auto reach = [&](const Footprint& f, Vec2 axis) {
    const auto ax = axes(f);
    return f.halfW * std::fabs(ax[0].x * axis.x + ax[0].y * axis.y) + f.halfL * std::fabs(ax[1].x * axis.x + ax[1].y * axis.y);
  };
  for (const Footprint* f : {&a, &b})
    for (Vec2 axis : axes(*f)) {
      const float gap = std::fabs((b.x - a.x) * axis.x + (b.z - a.z) * axis.y);
      if (gap > reach(a, axis) + reach(b, axis)) return false;
    }
  return true;
}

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
  for (int i = 0; i <= city.blocks; ++i) {
    const float offset = static_cast<float>(i) * grid.pitch() - half;
    out.push_back({city.center.x + offset, city.center.z, grid.streetWidth / 2, half, 0});
    out.push_back({city.center.x, city.center.z + offset, half, grid.streetWidth / 2, 0});
  }
  return out;
}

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
    ASSERT_TRUE(r.from >= 0 && r.to >= 0 && r.from < 7 && r.to < 7);
    group[top(static_cast<size_t>(r.from))] = top(static_cast<size_t>(r.to));
  }
  for (size_t i = 0; i < d.cities.size(); ++i) EXPECT_EQ(top(i), top(0)) << d.cities[i].name;
}

TEST(CityLayout, RoadsStartOnARingStreetAndMeetNoBuilding) {
  const WorldDescription d = gamePlayWorld();
  std::vector<WorldPiece> buildings;
  for (const CityPlan& c : d.cities)
    for (const WorldPiece& b : named(layOutCity(c, d.grid), "Building")) buildings.push_back(b);
  for (const RoadLink& r : d.roads) {
    const CityPlan& from = d.cities[static_cast<size_t>(r.from)];
    const Vec3 exit = roadExit(from, d.cities[static_cast<size_t>(r.to)], d.grid);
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
      const float reach = c.halfSize(d.grid) + other.halfSize(d.grid) + d.grid.streetWidth + 2 * d.grid.roadWidth;
      EXPECT_GT((other.center - c.center).length(), reach) << c.name << " and " << other.name;
    }
  }
}

// A car's width along one stretch of a traffic lane.
Footprint laneStretch(const Vec3& a, const Vec3& b) {
  const Vec3 d = b - a;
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
  EXPECT_GT(lanes.size(), 14u * 7);
  for (const auto& lane : lanes)
    for (size_t i = 1; i < lane.size(); ++i)
      for (const WorldPiece& b : buildings)
        EXPECT_FALSE(overlap(laneStretch(lane[i - 1], lane[i]), footprint(b))) << b.position.x << "," << b.position.z;
}

TEST(CityLayout, BuildingsVaryInColourAndHeight) {
  const WorldDescription d = gamePlayWorld();
  const std::vector<WorldPiece> buildings = named(layOutCity(d.cities[0], d.grid), "Building");
  std::set<std::string> colours;
  float low = 1e9f, high = 0;
  for (const WorldPiece& b : buildings) {
    colours.insert(b.material);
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

}  // namespace
}  // namespace ravo
