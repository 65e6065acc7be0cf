/*
 * Checks the render layer without a graphics device, from mesh generation to materials, quality
 * levels, scene components and the colour palette. Mesh tests fill a MeshDesc, mostly through
 * shape(), pass it to generateMesh and compare the positions, normals, uvs, indices and parts that
 * come back with numbers worked out from the description. Material tests write files to a
 * temporary content folder and read them through a MaterialLibrary, while a log sink gathers the
 * errors. Component tests register the render types first and then build a World or load a scene
 * into it, and NullBackend counts what each frame would draw.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/core/log.h"
#include "platform/render/merged_draws.h"
#include "platform/render/render.h"
#include "support/temp_content.h"

namespace ravo {
namespace {

// One description with enough filled in for the shapes tested through it: the box is 2 x 1 x 3,
// the wheel takes radius and width, the road strip takes the path with its two bends. A hull has
// to get its sections from vehicleHull, as they are not simple measures. Expected numbers further
// down rest on these values, so changing one moves several tests.
MeshDesc shape(MeshShape s) {
  MeshDesc d;
  d.shape = s;
  d.size = {2, 1, 3};
  d.radius = 0.4f;
  d.height = 2;
  d.width = 0.3f;
  d.segments = 16;
  d.path = {{0, 0, 0}, {0, 0, 10}, {5, 0, 20}, {5, 0, 30}};
  if (s == MeshShape::Hull) d.sections = vehicleHull(VehicleShape{.axles = {1.4f, -1.4f}}).sections;
  return d;
}

const MeshShape kAllShapes[] = {MeshShape::Box,   MeshShape::Cylinder,  MeshShape::Capsule, MeshShape::Sphere,
                                MeshShape::Plane, MeshShape::RoadStrip, MeshShape::Wheel, MeshShape::HeightField,
                                MeshShape::Hull,  MeshShape::Gable};

TEST(MeshGeneration, EveryShapeHasUnitNormalsUvsInRangeAndWholeTriangles) {
  for (MeshShape s : kAllShapes) {
    SCOPED_TRACE(static_cast<int>(s));
    const MeshData m = generateMesh(shape(s));
    ASSERT_FALSE(m.positions.empty());
    // The counts are compared with ASSERT because the arrays run in parallel and the loops below
    // index one with another.
    ASSERT_EQ(m.normals.size(), m.positions.size());
    ASSERT_EQ(m.uvs.size(), m.positions.size());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    for (uint32_t i : m.indices) ASSERT_LT(i, m.positions.size());
    for (const Vec3& n : m.normals) ASSERT_NEAR(n.length(), 1, 1e-4);
    for (Vec2 uv : m.uvs) {
      ASSERT_GE(uv.x, 0);
      ASSERT_LE(uv.x, 1);
      ASSERT_GE(uv.y, 0);
      ASSERT_LE(uv.y, 1);
    }
    uint32_t covered = 0;  // parts tile the index list in order
    for (const MeshPart& p : m.parts) {
      // Each part has to begin where the one before ended, and the sum has to reach the end of the
      // list, so no triangle is left out or belongs to two parts.
      ASSERT_EQ(p.firstIndex, covered);
      covered += p.indexCount;
    }
    ASSERT_EQ(covered, m.indices.size());
  }
}

TEST(MeshGeneration, ClosedShapesFaceOutwardAndWindClockwiseFromOutside) {
  for (MeshShape s : {MeshShape::Box, MeshShape::Cylinder, MeshShape::Capsule, MeshShape::Sphere, MeshShape::Wheel,
                      MeshShape::Gable}) {
    SCOPED_TRACE(static_cast<int>(s));
    const MeshData m = generateMesh(shape(s));
    for (size_t i = 0; i < m.positions.size(); ++i)  // the centre is the origin for all of these
      ASSERT_GT(dot(m.normals[i], m.positions[i]), 0) << "vertex " << i;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
      const Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
      // For the winding wanted here this product points away from the centre. Swapping two indices
      // of a triangle flips its sign.
      const Vec3 facing = cross(b - a, c - a);
      // Where two corners coincide the product is zero and has no direction, so the strict
      // comparison below would fail on it.
      if (facing.length() < 1e-8f) continue;  // a pole's zero-area triangle
      ASSERT_GT(dot(facing, (a + b + c) / 3), 0) << "triangle " << t / 3;
    }
  }
}

TEST(MeshGeneration, TiledUvsAreThePositionInMetresOverTheTileInTheFacesPlane) {
  // The normal's largest component, whatever its sign, picks the plane. For the point {3, -1, 5}
  // and tile 2, a y normal gives x and -z over 2, so {1.5, -2.5}; an x normal gives z and -y, so
  // {2.5, 0.5}; a z normal gives x and -y, so {1.5, 0.5}. The last case has 0.7 in y against 0.6
  // in x and therefore counts as y.
  const struct {
    Vec3 normal;
    Vec2 uv;
  } cases[] = {{{0, 1, 0}, {1.5f, -2.5f}},  {{0, -1, 0}, {1.5f, -2.5f}}, {{1, 0, 0}, {2.5f, 0.5f}},
               {{-0.9f, 0.3f, 0.2f}, {2.5f, 0.5f}}, {{0, 0, -1}, {1.5f, 0.5f}}, {{0.6f, 0.7f, 0}, {1.5f, -2.5f}}};
  for (const auto& c : cases) {
    const Vec2 uv = tiledUv({3, -1, 5}, c.normal, 2);
    EXPECT_FLOAT_EQ(uv.x, c.uv.x) << c.normal.x << "," << c.normal.y << "," << c.normal.z;
    EXPECT_FLOAT_EQ(uv.y, c.uv.y) << c.normal.x << "," << c.normal.y << "," << c.normal.z;
  }
}

// However big the shape, one texture repeat covers `tile` metres of it: uv steps over an edge of a
// face are the edge's length in that face's plane over the tile.
TEST(MeshGeneration, TexturesRepeatInMetresWhateverTheShapesSize) {
  for (MeshShape s : {MeshShape::Box, MeshShape::Plane, MeshShape::RoadStrip, MeshShape::HeightField, MeshShape::Gable}) {
    for (float grow : {1.0f, 25.0f}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(s)) + " x" + std::to_string(grow));
      MeshDesc d = shape(s);
      d.size = d.size * grow;
      // A strip's length comes from its path, not from its size, so both have to grow.
      for (Vec3& p : d.path) p = p * grow;
      d.tile = 4;
      const MeshData m = generateMesh(d);
      for (size_t i = 0; i < m.positions.size(); ++i) {
        // The expected uv is worked out from the vertex's own position and normal, which ties the
        // generator to the same rule as tiledUv.
        const Vec2 want = tiledUv(m.positions[i], m.normals[i], 4);
        ASSERT_NEAR(m.uvs[i].x, want.x, 1e-4f);
        ASSERT_NEAR(m.uvs[i].y, want.y, 1e-4f);
      }
      if (s == MeshShape::Gable) continue;  // its slopes are not in a plane of two axes
      for (size_t t = 0; t < m.indices.size(); t += 3)
        for (int e = 0; e < 3; ++e) {
          const uint32_t a = m.indices[t + static_cast<size_t>(e)], b = m.indices[t + static_cast<size_t>((e + 1) % 3)];
          const Vec2 du{m.uvs[b].x - m.uvs[a].x, m.uvs[b].y - m.uvs[a].y};
          // The uv step times the tile of 4 is the edge in metres. Rounding errors grow with the
          // coordinates, so the tolerance grows with the shape.
          ASSERT_NEAR(std::hypot(du.x, du.y) * 4, distance(m.positions[a], m.positions[b]), 1e-3f * grow);
        }
    }
  }
}

// A cell maps the shape's uvs into origin to origin plus size, here 0.25 to 0.5 across and 0.5 to
// 0.75 down. Buildings and wheels lay out their uvs themselves, so setting a tile must leave
// theirs exactly equal.
TEST(MeshGeneration, AtlasCellsTakeTheUvsAndBuildingsAndWheelsKeepTheirOwn) {
  MeshDesc box = shape(MeshShape::Box);
  box.uvOrigin = {0.25f, 0.5f};
  box.uvSize = {0.25f, 0.25f};
  for (Vec2 uv : generateMesh(box).uvs) {
    ASSERT_TRUE(uv.x >= 0.25f && uv.x <= 0.5f && uv.y >= 0.5f && uv.y <= 0.75f) << uv.x << "," << uv.y;
  }
  for (MeshShape s : {MeshShape::Building, MeshShape::Wheel}) {
    MeshDesc tiled = shape(s);
    tiled.tile = 0.1f;
    EXPECT_EQ(generateMesh(tiled).uvs, generateMesh(shape(s)).uvs) << static_cast<int>(s);
  }
}

// A dashed strip paints dashes as long as the gaps between them, along bends too.
TEST(MeshGeneration, DashedStripsPaintEveryOtherStretch) {
  MeshDesc d = shape(MeshShape::RoadStrip);
  d.path = {{0, 0, 0}, {0, 0, 20}};
  d.size = {0.2f, 1, 1};
  d.dash = 2;
  MeshData m = generateMesh(d);
  // A dash and its gap take 4 m, so 20 m holds dashes starting at 0, 4, 8, 12 and 16, each a quad
  // of six indices.
  ASSERT_EQ(m.indices.size(), 5u * 6);
  for (size_t t = 0; t < m.indices.size(); t += 6) {
    float low = 1e9f, high = -1e9f;
    for (size_t k = t; k < t + 6; ++k) {
      low = std::min(low, m.positions[m.indices[k]].z);
      high = std::max(high, m.positions[m.indices[k]].z);
    }
    EXPECT_NEAR(high - low, 2, 1e-4f);
    // Every dash starts at a multiple of 4 m, the length of one dash and one gap.
    EXPECT_NEAR(std::fmod(low, 4.0f), 0, 1e-3f) << "a dash starts in a gap";
  }
  d.path = shape(MeshShape::RoadStrip).path;  // 10 m, a bend, 11.2 m, a bend, 10 m
  m = generateMesh(d);
  // The path is about 31.2 m, and 31.2 / 4 rounds up to 8 dashes, the last starting at 28. The
  // dash from 20 to 22 m runs over the second bend at about 21.2 m and still counts as one quad.
  // The pattern therefore carries on along the whole path instead of starting anew at each bend.
  EXPECT_EQ(m.indices.size() / 6, static_cast<size_t>(std::ceil((20 + std::hypot(5.0f, 10.0f)) / 4)));
}

TEST(MeshGeneration, SizesAndCountsFollowTheDescription) {
  const MeshData box = generateMesh(shape(MeshShape::Box));
  EXPECT_EQ(box.indices.size(), 36u);
  // Boxes are centred on the origin, so the bounds are half the size of 2 x 1 x 3 each way.
  EXPECT_TRUE(approximately(box.boundsMin, {-1, -0.5f, -1.5f}));
  EXPECT_TRUE(approximately(box.boundsMax, {1, 0.5f, 1.5f}));

  const MeshData cylinder = generateMesh(shape(MeshShape::Cylinder));
  ASSERT_EQ(cylinder.parts.size(), 2u);           // side, caps
  EXPECT_EQ(cylinder.parts[0].indexCount, 16u * 6);  // a quad per segment
  // Each of the two caps takes one triangle per segment.
  EXPECT_EQ(cylinder.parts[1].indexCount, 2u * 16 * 3);

  const MeshData wheel = generateMesh(shape(MeshShape::Wheel));
  EXPECT_NEAR(wheel.boundsMax.x - wheel.boundsMin.x, 0.3f, 1e-4);  // axle along x
  EXPECT_NEAR(wheel.boundsMax.y, 0.4f, 1e-4);

  const MeshData capsule = generateMesh(shape(MeshShape::Capsule));
  // The height is the full one, round ends included.
  EXPECT_NEAR(capsule.boundsMax.y - capsule.boundsMin.y, 2, 1e-4);

  const MeshData road = generateMesh(shape(MeshShape::RoadStrip));
  // Each of the four path points has a left and a right vertex, and neighbouring segments share
  // the pair at a bend. Three segments make three quads.
  EXPECT_EQ(road.positions.size(), 8u);
  EXPECT_EQ(road.indices.size(), 3u * 6);
  EXPECT_NEAR(road.positions[0].x, -1, 1e-4);  // width 2 across the first, straight segment
  EXPECT_NEAR(road.positions[1].x, 1, 1e-4);
  for (const Vec3& n : road.normals) EXPECT_EQ(n, Vec3::up());
  MeshDesc tooShort = shape(MeshShape::RoadStrip);
  // A single point has no segment to build, and the answer is a mesh without triangles.
  tooShort.path.resize(1);
  EXPECT_TRUE(generateMesh(tooShort).indices.empty());
}

// A vehicle body: as long, wide and tall as its measures, paint, glass and trim all there, the
// glass only between the windscreen's foot and the rear window's and all of the windscreen (though
// the front arch's sections cut it), and the underside lifted into an arch over each axle but not
// between them.
TEST(MeshGeneration, VehicleHullsFollowTheirMeasures) {
  // The hull is centred along x and z, so the bounds expected below are half the width, 0.9, and
  // half the length, 2.3. Vertically it runs from bottom to roof as given.
  const VehicleShape v{.length = 4.6f, .width = 1.8f, .bottom = -0.35f, .belt = 0.3f, .roof = 0.92f, .bonnet = 1.2f,
                       .boot = 0.85f, .axles = {1.45f, -1.5f}};
  const MeshDesc desc = vehicleHull(v);
  // The hull's band travels in the description's height field, which for a capsule is its full
  // height.
  EXPECT_EQ(desc.height, v.band);
  const MeshData m = generateMesh(desc);
  ASSERT_EQ(m.parts.size(), 3u);
  for (const MeshPart& p : m.parts) EXPECT_GT(p.indexCount, 0u);
  EXPECT_TRUE(approximately(m.boundsMin, {-0.9f, -0.35f, -2.3f}, 1e-4f));
  EXPECT_TRUE(approximately(m.boundsMax, {0.9f, 0.92f, 2.3f}, 1e-4f));
  // Calls f with the position behind each index of one part. A vertex shared by several triangles
  // comes round more than once, which does no harm to limits and minimums.
  const auto each = [&](size_t part, auto&& f) {
    for (uint32_t i = m.parts[part].firstIndex; i < m.parts[part].firstIndex + m.parts[part].indexCount; ++i)
      f(m.positions[m.indices[i]]);
  };
  // With these measures glass may reach from z -2.3 + 0.85 = -1.45 at the rear window's foot to
  // 2.3 - 1.2 = 1.1 at the windscreen's. It may dip below the belt line by the nose measure at
  // most.
  each(1, [&](const Vec3& p) {
    EXPECT_GE(p.y, v.belt - v.nose - 1e-4f);
    EXPECT_LE(p.z, 2.3f - v.bonnet + 1e-4f);
    EXPECT_GE(p.z, -2.3f + v.boot - 1e-4f);
  });
  each(0, [&](const Vec3& p) {  // paint above the belt is the flat roof only: the windscreen is glass
    // The millimetre of slack keeps vertices lying on the belt line itself out of this check.
    if (p.y > v.belt + 1e-3f) {
      EXPECT_NEAR(p.y, v.roof, 1e-4f) << "paint on the glass at z " << p.z;
    }
  });
  // Lowest trim vertex within 5 cm of z. Sections stand at separate places along the length, so an
  // exact match on z would be too strict.
  const auto lowestNear = [&](float z) {
    float low = 1e9f;
    each(2, [&](const Vec3& p) { if (std::abs(p.z - z) < 0.05f) low = std::min(low, p.y); });
    return low;
  };
  for (float axle : v.axles) EXPECT_GT(lowestNear(axle), v.bottom + 0.3f) << "arch over " << axle;
  // This z is the top of the windscreen, which lies between the two axles, where the underside has
  // to be back down at the bottom measure.
  EXPECT_NEAR(lowestNear(2.3f - v.bonnet - v.windscreen), v.bottom, 1e-4f) << "sill between the axles";
}

// A building 10 m wide, 9.5 m tall and 6.4 m deep with 3.2 m window tiles, from the second of
// three facades in the texture, 2 tiles a side: whole tiles on every wall (3 storeys, 3 windows
// across the front, 2 along the side) in quads of at most 2 x 2 tiles, every uv inside the second
// facade; the roof on its own slot.
TEST(MeshGeneration, BuildingWallsAreWholeWindowTilesOfTheirFacade) {
  MeshDesc d;
  d.shape = MeshShape::Building;
  d.size = {10, 9.5f, 6.4f};
  // For a building, width is the size of a window tile and segments the number of tiles along one
  // side of the facade texture. Whole tiles are fitted to each wall: 10 / 3.2 is about 3.1, so 3
  // windows; 9.5 / 3.2 is about 2.97, so 3 storeys; 6.4 / 3.2 is 2.
  d.width = 3.2f;
  d.segments = 2;
  d.variant = 1;
  d.variants = 3;
  const MeshData m = generateMesh(d);
  ASSERT_EQ(m.parts.size(), 2u);
  // The roof is one flat quad.
  EXPECT_EQ(m.parts[1].indexCount, 6u);
  EXPECT_TRUE(approximately(m.boundsMax, {5, 4.75f, 3.2f}));
  // Quads: front and back 2 x 2 each (3 columns, 3 rows in pieces of 2), sides 1 x 2 each.
  EXPECT_EQ(m.parts[0].indexCount, 6u * (2 * 4 + 2 * 2));
  // Walks the wall part only, since the roof has its own material. Variant 1 of 3 owns the middle
  // third of the texture, u from 1/3 to 2/3, and a uv outside it would show a neighbouring facade.
  for (uint32_t i = 0; i < m.parts[0].indexCount; ++i) {
    const Vec2 uv = m.uvs[m.indices[i]];
    ASSERT_GE(uv.x, 1.0f / 3 - 1e-5f);
    ASSERT_LE(uv.x, 2.0f / 3 + 1e-5f);
  }
}

// A 2 x 2 cell ground, 2 by 3 m, with a 1 m bump in the middle: corners where the heights say,
// every triangle facing up, and the normals leaning away from the bump.
TEST(MeshGeneration, HeightFieldsStandOnTheirHeightsAndFaceUp) {
  MeshDesc d = shape(MeshShape::HeightField);
  d.segments = 2;
  // Two cells a side need 3 x 3 = 9 heights and eight are given. The fifth, index 4, is the middle
  // corner with the bump.
  d.heights = {0, 0, 0, 0, 1, 0, 0, 0};  // the last corner is missing: 0
  const MeshData m = generateMesh(d);
  ASSERT_EQ(m.positions.size(), 9u);
  EXPECT_EQ(m.indices.size(), 4u * 6);
  // Corners run along x first and then along z: 0 is the near left one, 4 the middle and 8 the far
  // right one. The neighbours of the bump used below are therefore 3 and 5 in x, and 7 further
  // along z.
  EXPECT_TRUE(approximately(m.positions[0], {-1, 0, -1.5f}));
  EXPECT_TRUE(approximately(m.positions[4], {0, 1, 0}));
  EXPECT_TRUE(approximately(m.positions[8], {1, 0, 1.5f}));
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    const Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
    // An upward product means the triangle is seen from above. With a different corner order the
    // ground would face down.
    ASSERT_GT(cross(b - a, c - a).y, 0) << "triangle " << t / 3;
  }
  EXPECT_LT(m.normals[3].x, 0);  // left of the bump, leaning left
  EXPECT_GT(m.normals[5].x, 0);
  EXPECT_GT(m.normals[7].z, 0);  // beyond it, leaning on along z
}

// Gives each test a content folder with a materials directory and gathers the text of every error
// logged while it runs, so a test can check how often something was reported and what it said.
class Materials : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(content.root() / "materials");
    // The sink captures this fixture, so TearDown has to remove it before the fixture is
    // destroyed. Otherwise a later log line would write into a dead vector.
    sink = addLogSink([this](LogLevel level, std::string_view text) {
      if (level == LogLevel::Error) errors.emplace_back(text);
    });
  }
  void TearDown() override { removeLogSink(sink); }
  test::TempContent content;
  std::vector<std::string> errors;
  int sink = 0;
};

TEST_F(Materials, FileIsReadOnceAndSharedByName) {
  content.write("materials/Paint.json", R"({"color": [1, 0, 0], "mainTexture": "car", "blend": "Cutout"})");
  MaterialLibrary library(content.root());
  const MaterialDesc& first = library.material("Paint");
  EXPECT_EQ(first.color, Color(1, 0, 0, 1));
  EXPECT_EQ(first.mainTexture, "car");
  EXPECT_EQ(first.blend, MaterialBlend::Cutout);
  // With the file gone, a second read could not succeed. Comparing addresses then shows that both
  // callers hold one and the same object.
  std::filesystem::remove(content.root() / "materials/Paint.json");
  EXPECT_EQ(&library.material("Paint"), &first);  // the same material, not read again
}

TEST_F(Materials, ChangingTheMainTextureShowsForEveryUserAndBumpsVersions) {
  content.write("materials/Paint.json", R"({"mainTexture": "old"})");
  MaterialLibrary library(content.root());
  // The reference is taken before the change and has to show it afterwards, so the library must
  // edit the material in place and not swap in a new one. The version belongs to one material, the
  // revision to the library as a whole, and both have to rise.
  const MaterialDesc& seenByA = library.material("Paint");
  const uint64_t version = library.version("Paint"), revision = library.revision();
  library.setMainTexture("Paint", "photo");
  EXPECT_EQ(seenByA.mainTexture, "photo");
  EXPECT_EQ(library.material("Paint").mainTexture, "photo");
  EXPECT_GT(library.version("Paint"), version);
  EXPECT_GT(library.revision(), revision);
}

TEST_F(Materials, MissingOrBrokenMaterialsAreMagentaAndLoggedOnce) {
  // An unknown key spoils the whole file: the material turns magenta instead of loading with the
  // key ignored.
  content.write("materials/Broken.json", R"({"colour": [1, 1, 1]})");
  MaterialLibrary library(content.root());
  EXPECT_EQ(library.material("Nope").color, Color(1, 0, 1, 1));
  EXPECT_EQ(library.material("Broken").color, Color(1, 0, 1, 1));
  library.material("Nope");
  // Nope is asked for twice and reported once. The errors stand in the order of the first
  // requests, so index 1 is the one about Broken.
  EXPECT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[1].find("colour"), std::string::npos);  // names the bad key
}

TEST_F(Materials, TexturesCanBeSetInCodeButNotWithTheWrongPixelCount) {
  MaterialLibrary library(content.root());
  // Four bytes a pixel, so 2 x 1 needs 8.
  library.setTexture("photo", TextureImage{2, 1, {255, 0, 0, 255, 0, 255, 0, 255}});
  ASSERT_NE(library.texture("photo"), nullptr);
  EXPECT_EQ(library.texture("photo")->width, 2);
  // A 2 x 2 image needs 16 bytes and gets 3. The name then gives no texture at all, so the valid
  // one set before does not stay behind.
  library.setTexture("photo", TextureImage{2, 2, {1, 2, 3}});
  EXPECT_EQ(library.texture("photo"), nullptr);
  EXPECT_EQ(library.texture("missing"), nullptr);
}

TEST_F(Materials, TextureFilesAreReadThroughTheirJsonAndKeepTheirPixels) {
  std::filesystem::create_directories(content.root() / "textures");
  // The last pixel has alpha 128 with full colour, so the exact comparison below also fails if
  // alpha is lost or multiplied into the colour on the way through the file.
  const TextureImage written{2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128}};
  ASSERT_TRUE(writePng(content.root() / "textures/tiles.png", written));
  content.write("textures/Tiles.json", R"({"file": "tiles.png"})");
  MaterialLibrary library(content.root());
  // The name leads to textures/Tiles.json, and its file entry leads to the PNG beside it.
  const TextureImage* read = library.texture("Tiles");
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->width, 2);
  EXPECT_EQ(read->rgba, written.rgba);
  // 3 x 3 would need 36 bytes. The refusal also has to leave no file behind.
  EXPECT_FALSE(writePng(content.root() / "textures/bad.png", TextureImage{3, 3, {1}}));
  EXPECT_FALSE(std::filesystem::exists(content.root() / "textures/bad.png"));
}

TEST(Quality, LevelsRiseMonotonicallyAndClamp) {
  // Compares each level with the one below it. Draw distance has to grow strictly, the others may
  // stay equal, and as false sorts before true, shadows may not go off again at a higher level.
  for (size_t i = 1; i < kQualityTable.size(); ++i) {
    const QualityLevel &lo = kQualityTable[i - 1], &hi = kQualityTable[i];
    EXPECT_LE(lo.renderScale, hi.renderScale);
    EXPECT_LE(lo.maxLights, hi.maxLights);
    EXPECT_LT(lo.drawDistance, hi.drawDistance);
    EXPECT_LE(lo.msaa, hi.msaa);
    EXPECT_LE(lo.shadows, hi.shadows);
  }
  EXPECT_FALSE(kQualityTable[0].shadows);
  // Addresses are compared because qualityLevel returns a reference into the table. Numbers below
  // the range give the first entry and numbers above it the last, index 3.
  EXPECT_EQ(&qualityLevel(-5), &kQualityTable[0]);
  EXPECT_EQ(&qualityLevel(99), &kQualityTable[3]);
}

TEST(NullBackend, CountsCamerasAndTheRenderersEachCameraDraws) {
  registerRenderTypes();
  test::TempContent content;
  World world(content.project(), Content(content.root()));
  NullBackend backend(world);
  world.addModule(&backend);
  world.clock().qualityLevel = 0;  // draw distance 150 m

  auto* main = world.createObject("Main")->addComponent<Camera>();
  auto* mirror = world.createObject("Mirror")->addComponent<Camera>();
  // Bit 8 matches layer 8, which is set on the car below, so this camera leaves out the other
  // renderers.
  mirror->cullingMask = 1u << 8;  // vehicles only
  world.createObject("Near")->addComponent<MeshRenderer>();
  Object* car = world.createObject("Car");
  car->setLayer(8);
  car->addComponent<MeshRenderer>();
  world.createObject("Far")->setPosition({0, 0, 400});
  world.findByPath("/Far")->addComponent<MeshRenderer>();
  world.createObject("Sun")->addComponent<Light>();
  world.runFrame(1.0f / 60);

  EXPECT_EQ(backend.stats().cameras, 2);
  EXPECT_EQ(backend.stats().visibleRenderers, 2 + 1);  // main: near and car; mirror: car
  EXPECT_EQ(backend.stats().lights, 1);
  world.clock().qualityLevel = 3;  // 1200 m
  // At 400 m the far renderer now lies within both the 1200 m of the level and this clip distance,
  // so main draws all three. The mirror's mask still lets through just the car.
  main->farClip = 1000;
  world.runFrame(1.0f / 60);
  EXPECT_EQ(backend.stats().visibleRenderers, 3 + 1);
  EXPECT_EQ(backend.stats().frames, 2u);
  // There is no picture to save here, so capture reports failure and writes no file.
  EXPECT_FALSE(backend.capture(content.root() / "shot.png"));
  EXPECT_FALSE(std::filesystem::exists(content.root() / "shot.png"));
  // The backend is declared after the world and so destroyed before it. The world has to let go of
  // it first.
  world.removeModule(&backend);
}

TEST(RenderComponents, LoadFromSceneFilesWithTheirRecordsAndEnums) {
  registerRenderTypes();
  test::TempContent content;
  std::filesystem::create_directories(content.root() / "materials");
  content.write("materials/Road.json", "{}");
  content.scene("S", R"({"objects": [
    {"name": "Cam", "components": [{"type": "Camera", "fieldOfView": 50, "viewport": {"x": 0.5, "width": 0.5},
                                    "cullingMask": 256, "invertCulling": true}]},
    {"name": "Road", "components": [{"type": "MeshRenderer", "materials": ["Road"], "isStatic": true,
                                     "mesh": {"shape": "RoadStrip", "size": [7, 0, 0], "path": [[0, 0, 0], [0, 0, 5]]}}]},
    {"name": "Lamp", "components": [{"type": "Light", "kind": "Spot", "spotAngle": 45, "castsShadows": true}]}]})");
  World world(content.project(), Content(content.root()));
  ASSERT_TRUE(world.loadScene("S"));
  const auto* camera = world.findFirst<Camera>();
  ASSERT_NE(camera, nullptr);
  // The scene gives x and width only. The fields it leaves out, y and height, keep their defaults
  // of 0 and 1.
  EXPECT_EQ(camera->viewport, (ViewRect{0.5f, 0, 0.5f, 1}));
  EXPECT_EQ(camera->cullingMask, 256u);
  EXPECT_TRUE(camera->invertCulling);
  const auto* road = world.findFirst<MeshRenderer>();
  ASSERT_NE(road, nullptr);
  EXPECT_EQ(road->mesh.shape, MeshShape::RoadStrip);
  EXPECT_EQ(road->mesh.path.size(), 2u);
  EXPECT_EQ(road->materials.at(0).name, "Road");
  EXPECT_EQ(world.findFirst<Light>()->kind, LightKind::Spot);
}

// Each colour its own texel holding it, the same colour the same texel; once the texture is full,
// new colours share the last texel rather than overwrite others.
TEST(ColourPalette, GivesEachColourATexelHoldingIt) {
  ColourPalette palette;
  // Reads a colour back the way a sampler would: the uv times the side, cut to whole numbers,
  // gives column and row, and each texel is four bytes, stored row by row.
  const auto texel = [&](Vec2 uv) {
    const int x = static_cast<int>(uv.x * ColourPalette::kSide), y = static_cast<int>(uv.y * ColourPalette::kSide);
    const uint8_t* p = &palette.image().rgba[static_cast<size_t>(y * ColourPalette::kSide + x) * 4];
    return std::array<int, 4>{p[0], p[1], p[2], p[3]};
  };
  const Vec2 red = palette.uvOf({1, 0, 0, 1}), grey = palette.uvOf({0.5f, 0.5f, 0.5f, 1});
  EXPECT_FALSE(red.x == grey.x && red.y == grey.y);
  EXPECT_EQ(texel(red), (std::array<int, 4>{255, 0, 0, 255}));
  // 0.5 * 255 is 127.5, which is rounded up to 128.
  EXPECT_EQ(texel(grey), (std::array<int, 4>{128, 128, 128, 255}));
  const uint64_t version = palette.version();
  EXPECT_EQ(palette.uvOf({1, 0, 0, 1}).x, red.x);
  EXPECT_EQ(palette.version(), version) << "a known colour changes nothing";
  // Asks for as many further colours as there are texels, with two already taken, so the palette
  // overflows whatever its side. Red and green count up with i, which makes each colour new, and
  // the blue of 0.25 keeps them apart from the red and grey above.
  for (int i = 0; i < ColourPalette::kSide * ColourPalette::kSide; ++i)
    palette.uvOf({static_cast<float>(i % 256) / 255, static_cast<float>(i / 256) / 255, 0.25f, 1});
  EXPECT_EQ(texel(red), (std::array<int, 4>{255, 0, 0, 255})) << "overwritten when full";
}

}  // namespace
}  // namespace ravo
