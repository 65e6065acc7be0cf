// CityWorld through a real World on a small description: what it builds and where (every piece a
// child of the world object at its own place, the ground solid), the train set on the line, the
// walkers walking; and terrain numbers it cannot build from, replaced with a warning.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "flow/city_world.h"
#include "flow/facades.h"
#include "flow/ground_look.h"
#include "platform/packages/world/sky_clock.h"
#include "flow_test_world.h"
#include "platform/packages/vehicles/rail_track.h"
#include "platform/packages/traffic/waypoint_mover.h"
#include "platform/physics/collider_components.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/water.h"
#include "vehicles/water_surface.h"

namespace ravo {
namespace {

// The terrain text is spliced in unquoted, so it must be a complete JSON object. The layout sets
// up the facts the tests measure: the cities lie at x -150 and 150 with the river along x = 0
// between them, so the one valid road has to cross it, and the second road names city 7 where only
// 0 and 1 exist.
std::string worldScene(const std::string& terrain) {
  return R"({"objects": [
    {"name": "Train", "transform": {"position": [0, 1.9, 0]},
     "components": [{"type": "RigidBody", "isKinematic": true}, {"type": "RailFollower"}]},
    {"name": "World", "components": [{"type": "CityWorld",
      "grid": {"walkersPerCity": 2, "parkedShare": 1},
      "cities": [{"name": "West", "center": [-150, 0, 0], "blocks": 2, "seed": 1},
                 {"name": "East", "center": [150, 0, 0], "blocks": 2, "seed": 2}],
      "roads": [{"from": 0, "to": 1}, {"from": 0, "to": 7}],
      "terrain": )" + terrain + R"(,
      "water": {"river": [[0, 0, -300], [0, 0, 300]], "riverWidth": 16, "bank": 10},
      "railway": {"corners": [[-250, 0, 120], [250, 0, 120]], "trainAt": 100},
      "reserved": [{"name": "Helipad", "center": [0, 0, -200], "size": [30, 0, 30]}],
      "train": "/Train:RailFollower"}]}]})";
}

class CityWorldTest : public ::testing::Test {
 protected:
  // Scene and templates are registered before loadScene, which is when the world is built from
  // them. An ASSERT here returns from this helper only, not from the test that called it. The two
  // frames let components run before anything is measured.
  void load(const std::string& terrain) {
    t.content.scene("Small", worldScene(terrain));
    t.content.templ("Pedestrian", R"({"name": "Pedestrian"})");  // the people's look is the game's
    t.content.templ("Cyclist", R"({"name": "Cyclist"})");
    ASSERT_TRUE(t.world.loadScene("Small")) << (t.log.empty() ? "" : t.log.back());
    t.frames(2, 0.02);
  }
  // Every piece (an object with a renderer) of that name under the world object, at any depth.
  std::vector<Object*> named(const std::string& name) const {
    // Depth-first walk with an explicit stack, starting at the world object, so the scene must be
    // loaded first. The last child pushed is visited first, which means the result is not in
    // sibling order and callers should rely on the set only.
    std::vector<Object*> out, open = {t.world.findByPath("/World")};
    while (!open.empty()) {
      Object* o = open.back();
      open.pop_back();
      // Asks whether a renderer is present, not whether it is enabled, so a piece with its
      // renderer switched off is still found.
      if (o->name() == name && o->getComponent<MeshRenderer>()) out.push_back(o);
      open.insert(open.end(), o->children().begin(), o->children().end());
    }
    return out;
  }
  test::FlowTestWorld t;
};

TEST_F(CityWorldTest, BuildsTheWorldUnderItsObjectWithTheGroundSolidAndTheTrainOnTheLine) {
  load(R"({"size": 600, "cellSize": 20, "cellsPerPiece": 5, "hillHeight": 30})");
  EXPECT_TRUE(t.logged("road 0-7 does not join two cities"));
  const std::vector<Object*> ground = named("Terrain");
  // A piece is cellsPerPiece * cellSize = 5 * 20 = 100 m wide, and 600 / 100 gives 6 along each
  // side.
  ASSERT_EQ(ground.size(), 36u);  // 6 x 6 pieces of 100 m
  for (Object* piece : ground) {
    EXPECT_NE(piece->getComponent<MeshCollider>(), nullptr);
    // The ground spans -300 to 300 on both axes. The comparison is strict, so a piece positioned
    // at the outer corner, exactly 300 out, would fail.
    EXPECT_LT(std::max(std::fabs(piece->position().x), std::fabs(piece->position().z)), 300.0f);
  }
  EXPECT_FALSE(named("BridgeDeck").empty()) << "the road crosses the river";
  EXPECT_FALSE(named("River").empty());
  EXPECT_FALSE(named("ParkedCar").empty());
  EXPECT_NE(t.world.findByPath("/World/Helipad"), nullptr);

  Object* train = t.world.findByPath("/Train");
  EXPECT_EQ(train->getComponent<RailFollower>()->track.get(), t.world.findByPath("/World/Railway")->getComponent<RailTrack>());
  // The line starts at x = -250, and trainAt 100 moves the train to -250 + 100 = -150 while z
  // stays at the line's 120.
  EXPECT_NEAR(train->position().x, -150, 0.5f);  // 100 m along the line from its west end
  EXPECT_NEAR(train->position().z, 120, 0.5f);
  // The height is the one the scene gives the train, kept when it is put on the line.
  EXPECT_NEAR(train->position().y, 1.9f, 1e-3f);
  EXPECT_NEAR(train->eulerAngles().y, 90, 0.5f);  // facing along the line, east

  Object* walker = t.world.findByPath("/World/West/Walker1");
  ASSERT_NE(walker, nullptr);
  // A copy, taken before the frames run, so it stays put while the walker moves. Fifty frames of
  // 0.02 s are one second, in which the walker must cover more than half a metre.
  const Vec3 start = walker->position();
  t.frames(50, 0.02);
  EXPECT_GT(distance(walker->position(), start), 0.5f);
  EXPECT_TRUE(walker->getComponent<WaypointMover>()->isMoving());
}

TEST_F(CityWorldTest, TheRiverIsAnAnimatedSurfaceThatFadesAtItsBanksAndBoatsFloatOn) {
  load(R"({"size": 600, "cellSize": 20, "cellsPerPiece": 5, "hillHeight": 30})");
  Object* river = t.world.findByPath("/World/Water/River");
  ASSERT_NE(river, nullptr);
  EXPECT_FALSE(river->getComponent<MeshRenderer>()->enabled()) << "drawn by its surface instead";
  auto* level = river->getComponent<WaterSurface>();
  ASSERT_NE(level, nullptr);
  EXPECT_NEAR(level->GetWaterLevel(), -1, 1e-3f);  // the plan's default water level
  // A trigger reports overlaps without pushing bodies back, so the box does not act as a solid lid
  // on the river.
  EXPECT_TRUE(river->getComponent<BoxCollider>()->isTrigger);
  auto* water = t.world.findByPath("/World/Water/River/Surface")->getComponent<Water>();
  ASSERT_NE(water, nullptr);
  // Across the river: dry and invisible beyond the banks, deep and opaque in the middle.
  const int n = water->cornersPerSide(), middleRow = n / 2;
  EXPECT_LE(water->depthAt(0, middleRow), 0.0f);
  EXPECT_EQ(water->colorAt(water->depthAt(0, middleRow)).a, 0.0f);
  EXPECT_GT(water->depthAt(n / 2, middleRow), 2.0f);
  // Colour is looked up from depth, so mid-river the alpha must have nearly reached that of
  // deepColor, while at zero depth or less it is exactly 0.
  EXPECT_NEAR(water->colorAt(water->depthAt(n / 2, middleRow)).a, water->deepColor.a, 0.05f);
}

TEST_F(CityWorldTest, TerrainNumbersItCannotBuildFromAreReplacedWithAWarning) {
  // Zero is the hard case for sizes and scales, since dividing by one gives infinity or NaN. The
  // finite-height check at the end shows that the replacement values really reached the mesh and
  // were not just logged.
  load(R"({"size": 600, "cellSize": 0, "cellsPerPiece": 0, "hillScale": 0, "flatBlend": 0})");
  EXPECT_TRUE(t.logged("terrain.cellSize 0.000000 is below"));
  EXPECT_TRUE(t.logged("terrain.cellsPerPiece 0 is not 1..256"));
  EXPECT_TRUE(t.logged("terrain.hillScale"));
  const std::vector<Object*> ground = named("Terrain");
  ASSERT_FALSE(ground.empty());
  for (Object* piece : ground)
    for (float h : piece->getComponent<MeshRenderer>()->mesh.heights) ASSERT_TRUE(std::isfinite(h));
}

// The street furniture as built: small box colliders (no triangle trees), one atlas material, and
// clear of where the jobs really put their shelters and crates (but the bus-stop posts, at their
// stops' heads).
TEST_F(CityWorldTest, StreetFurnitureIsSmallBoxesClearOfTheJobsItsStopPostsAtTheStops) {
  load(R"({"size": 600, "cellSize": 20, "cellsPerPiece": 5, "hillHeight": 30})");
  std::vector<Vec3> shelters, jobThings;
  for (const char* city : {"West", "East"}) {
    for (const char* stop : {"Halte1", "Halte2"}) {
      Object* shelter = t.world.findByPath(std::string("/World/Jobs/") + city + "/" + stop + "/Shelter");
      ASSERT_NE(shelter, nullptr) << city << " " << stop;
      shelters.push_back(shelter->position());
    }
    // Unlike the shelters, these objects are optional: a path that finds nothing is skipped and
    // simply adds no place to keep clear of.
    for (const char* thing : {"Barang", "PutPoint"})
      if (Object* o = t.world.findByPath(std::string("/World/Jobs/") + city + "/Muatan/" + thing)) jobThings.push_back(o->position());
  }
  // Shelters count as job things too, so ordinary furniture must keep its distance from them as
  // well. The separate list remains for recognising stop posts.
  jobThings.insert(jobThings.end(), shelters.begin(), shelters.end());
  // Distance on the ground plane only; height is ignored so that a tall post and a low crate
  // compare by where they stand.
  const auto flat = [](Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); };
  size_t solid = 0;
  for (const char* name : {"Bench", "Bin", "SignPost"})
    for (Object* o : named(name)) {
      auto* box = o->getComponent<BoxCollider>();
      ASSERT_NE(box, nullptr) << name;
      EXPECT_EQ(o->getComponent<MeshCollider>(), nullptr) << name;
      EXPECT_LE(std::max({box->size.x, box->size.y, box->size.z}), 3.2f) << name;
      EXPECT_EQ(o->getComponent<MeshRenderer>()->materials.at(0).name, kStreetKit) << name;
      EXPECT_EQ(o->parent()->name(), "Pavement") << name << ": streams and batches with its block";
      ++solid;
      float nearest = 1e9f;
      for (const Vec3& j : jobThings) nearest = std::min(nearest, flat(j, o->position()));
      // A post is exempt from the clearance only if it is both low and within 5 m of a shelter. At
      // y = 2.9 the height test gives 2.75 and passes; at y = 3.0 it gives 2.85 and fails, so that
      // post must keep 6 m even beside a shelter.
      const bool stopPost = std::string(name) == "SignPost" && o->position().y - 0.15f < 2.8f &&
                            std::any_of(shelters.begin(), shelters.end(), [&](Vec3 s) { return flat(s, o->position()) < 5; });
      if (!stopPost) {
        EXPECT_GT(nearest, 6.0f) << name << " at " << o->position().x << "," << o->position().z;
      }
    }
  // Without this the loops above would pass when no furniture was built at all.
  EXPECT_GT(solid, 4u);
  const std::vector<Object*> stopSigns = named("StopSign");
  // Two cities with two stops each give 4 shelters, hence 8 plates.
  ASSERT_EQ(stopSigns.size(), 2 * shelters.size());
  for (Object* sign : stopSigns) {
    float nearest = 1e9f;
    for (const Vec3& s : shelters) nearest = std::min(nearest, flat(s, sign->position()));
    EXPECT_LT(nearest, 5.0f) << "a stop's plate stands by its shelter";
  }
}

// At dusk the street atlas in the facade texture turns to its night face: the material glows and
// only the shop windows stay bright; at dawn back again.
TEST(WindowLights, LightTheShopWindowsAtNightAndPutThemOutByDay) {
  test::FlowTestWorld t;
  // The test reads the same library object that the world is given, so changes made while frames
  // run are visible here directly.
  MaterialLibrary library{t.content.root()};
  t.world.provide<MaterialLibrary>(&library);
  t.content.scene("Night", R"({"objects": [{"name": "Sky", "components": [{"type": "SkyClock", "hour": 12}]},
                                         {"name": "Town", "components": [{"type": "WindowLights"}]}]})");
  ASSERT_TRUE(t.world.loadScene("Night"));
  // The texture is looked up on each call, so the result reflects the pixels of that moment. The
  // cell's UV rectangle is a fraction of the whole texture: an origin of 0.25 in a 1024-pixel
  // width would start at pixel 256. Pixels are four channels wide and + 1 picks green, which
  // stands in for brightness.
  const auto cellMean = [&](KitCell cell) {  // the mean brightness of a cell's pixels
    const TextureImage* image = library.texture(kStreetKit);
    const MeshDesc at = kitCell({}, cell);
    const int x0 = static_cast<int>(at.uvOrigin.x * static_cast<float>(image->width));
    const int y0 = static_cast<int>(at.uvOrigin.y * static_cast<float>(image->height));
    const int w = static_cast<int>(at.uvSize.x * static_cast<float>(image->width));
    const int h = static_cast<int>(at.uvSize.y * static_cast<float>(image->height));
    double sum = 0;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) sum += image->rgba[static_cast<size_t>((y * image->width + x) * 4 + 1)];
    return sum / (w * h);
  };
  t.frames(1);
  ASSERT_NE(library.texture(kStreetKit), nullptr);
  const TextureImage* drawn = library.texture(kStreetKit);  // the atlas fills its part of the facades' texture
  // Fraction times full size must equal the atlas's own pixel size, so the atlas is neither
  // stretched nor shrunk inside the shared texture.
  EXPECT_FLOAT_EQ(static_cast<float>(drawn->width) * kStreetAtlasSize.x, static_cast<float>(streetKitImage().width));
  EXPECT_FLOAT_EQ(static_cast<float>(drawn->height) * kStreetAtlasSize.y, static_cast<float>(streetKitImage().height));
  EXPECT_FLOAT_EQ(static_cast<float>(drawn->height) * kStreetAtlasOrigin.y, static_cast<float>(drawn->height) * kFacadeBand.y);
  EXPECT_EQ(library.material(kStreetKit).emission, Color::black());
  // The daytime baseline has to be measured before the hour changes, because the night face alters
  // what the texture holds.
  const double dayWindow = cellMean(KitCell::ShopWindow), dayPaint = cellMean(KitCell::Paint);
  t.world.findByPath("/Sky")->getComponent<SkyClock>()->hour = 22;
  t.frames(1);
  EXPECT_NE(library.material(kStreetKit).emission, Color::black());
  // The thresholds are relative to the day: a window mean of 100 must rise above 140, and a paint
  // mean of 120 must drop below 40.
  EXPECT_GT(cellMean(KitCell::ShopWindow), 1.4 * dayWindow) << "lit from inside";
  EXPECT_LT(cellMean(KitCell::Paint), dayPaint / 3) << "the rest dark, so that the glow spares it";
  t.world.findByPath("/Sky")->getComponent<SkyClock>()->hour = 7;
  t.frames(1);
  EXPECT_EQ(library.material(kStreetKit).emission, Color::black());
  // The day value must come back practically bit for bit, so a day face merely approximated from
  // the night pixels would not pass.
  EXPECT_DOUBLE_EQ(cellMean(KitCell::ShopWindow), dayWindow);
}

}  // namespace
}  // namespace ravo
