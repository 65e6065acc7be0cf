// Tile streaming through the engine: a scene with a 10 x 10 grid of static boxes (one per 50 m
// tile, each drawn and solid) under a WorldTiles root, a "Player" walked across it, the null back
// end counting what is drawn and the physics world answering rays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <sstream>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/packages/register_package_types.h"
#include "platform/packages/world/world_tiles.h"
#include "platform/physics/collider_components.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/render.h"
#include "support/temp_content.h"
#include "support/test_components.h"

namespace ravo {
namespace {

constexpr int kGrid = 10;        // boxes per side
constexpr float kSpacing = 50;   // m, one box in the middle of each tile

// `extra`: more children of the root, each with a leading comma.
std::string gridScene(const std::string& extra) {
  std::ostringstream boxes;
  for (int x = 0; x < kGrid; ++x)
    for (int z = 0; z < kGrid; ++z)
      boxes << (x || z ? "," : "") << R"({"name": "Box_)" << x << "_" << z << R"(", "transform": {"position": [)"
            << x * kSpacing + 25 << ", 1, " << z * kSpacing + 25
            << R"(]}, "components": [{"type": "MeshRenderer", "isStatic": true, "mesh": {"size": [4, 2, 4]}},
                                     {"type": "BoxCollider", "size": [4, 2, 4]}]})";
  return R"({"objects": [
    {"name": "Player", "tag": "Player", "transform": {"position": [25, 0, 25]},
     "components": [{"type": "Camera", "farClip": 5000}]},
    {"name": "Grid", "components": [{"type": "WorldTiles", "tileSize": 50, "onRadius": 100, "offRadius": 150}],
     "children": [
       {"name": "Blocks", "children": [)" + boxes.str() + R"(]},
       {"name": "Crate", "transform": {"position": [475, 10, 475]},
        "components": [{"type": "RigidBody", "mass": 10}, {"type": "BoxCollider"}, {"type": "MeshRenderer"}]},
       {"name": "Stop", "tag": "Finish", "transform": {"position": [475, 0, 25]},
        "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]}]})" + extra + "]}]}";
}

class Streaming : public ::testing::Test {
 protected:
  void SetUp() override {
    test::registerTestTypes();
    registerPackageTypes();
    registerRenderTypes();
    world.addModule(&physics);
    world.provide<PhysicsModule>(&physics);
    world.addModule(&backend);
    world.clock().qualityLevel = 3;  // draw distance 1200 m: only streaming keeps a box undrawn
    content.scene("Grid", gridScene(extra));
    std::string error;
    const int sink = addLogSink([&](LogLevel, std::string_view text) { error += text; });
    const bool loaded = world.loadScene("Grid");
    removeLogSink(sink);
    ASSERT_TRUE(loaded) << error;
    player = world.findByPath("/Player");
    tiles = world.findByPath("/Grid")->getComponent<WorldTiles>();
    frame();
  }
  void TearDown() override { world.unloadScene(); }
  void frame() { world.runFrame(1.0 / 50); }
  void walkTo(float x, float z) {
    player->setPosition({x, 0, z});
    frame();
  }
  Object* box(int x, int z) { return world.findByPath("/Grid/Blocks/Box_" + std::to_string(x) + "_" + std::to_string(z)); }
  bool drawn(int x, int z) {
    const auto& live = liveRenderers(world);
    return std::find(live.begin(), live.end(), box(x, z)->getComponent<MeshRenderer>()) != live.end();
  }
  bool rayHits(int x, int z) {
    const auto hit = physics.raycast({x * kSpacing + 25, 50, z * kSpacing + 25}, {0, -1, 0}, 100);
    return hit && hit->object == box(x, z);
  }

  std::string extra;  // set by derived fixtures before SetUp
  test::TempContent content;
  World world{content.project(), Content(content.root())};
  PhysicsModule physics{world};
  NullBackend backend{world};
  Object* player = nullptr;
  WorldTiles* tiles = nullptr;
};

TEST_F(Streaming, FarTilesAreNeitherDrawnNorHit) {
  EXPECT_EQ(tiles->tileCount(), kGrid * kGrid);
  EXPECT_EQ(tiles->pieceCount(), kGrid * kGrid) << "the crate (a body) and the tagged stop are not pieces";
  // Everything starts on; seen from the corner tile, the 15 tiles within 150 m stay on.
  EXPECT_EQ(tiles->tilesOn(), 15);
  EXPECT_EQ(backend.stats().visibleRenderers, 15 + 1) << "the near boxes and the crate";
  EXPECT_TRUE(drawn(0, 0));
  EXPECT_TRUE(rayHits(0, 0));
  EXPECT_TRUE(rayHits(3, 2));
  EXPECT_FALSE(rayHits(3, 3)) << "176 m from the player to its corner";
  EXPECT_FALSE(drawn(9, 9));
  EXPECT_FALSE(rayHits(9, 9));
  EXPECT_FALSE(rayHits(4, 0));
  Object* far = box(9, 9);
  EXPECT_TRUE(far->activeSelf()) << "the game's own switch is untouched";
  EXPECT_FALSE(far->activeInHierarchy());
}

TEST_F(Streaming, WalkingAcrossSwitchesTilesWithoutFlappingAtABorder) {
  // The box of cell (4, 0) lies in x 200..250: on within 100 m (x >= 100), off beyond 150 m (x < 50).
  walkTo(0, 25);
  EXPECT_FALSE(rayHits(4, 0));
  walkTo(99, 25);
  EXPECT_FALSE(drawn(4, 0)) << "101 m away: not yet";
  walkTo(100, 25);
  EXPECT_TRUE(drawn(4, 0));
  frame();  // its collider joins the physics world at the next step
  EXPECT_TRUE(rayHits(4, 0));
  for (int i = 0; i < 40; ++i) {  // to and fro inside the band between the radii
    walkTo(i % 2 ? 55.0f : 110.0f, 25);
    ASSERT_TRUE(drawn(4, 0)) << "flapped at step " << i;
  }
  walkTo(49, 25);
  EXPECT_FALSE(drawn(4, 0)) << "151 m away";
  for (int i = 0; i < 40; ++i) {
    walkTo(i % 2 ? 49.0f : 99.0f, 25);
    ASSERT_FALSE(drawn(4, 0)) << "flapped at step " << i;
  }
  // Across the whole grid and back: the far corner comes on, the start goes off, and back again.
  for (float x = 25; x <= 475; x += 10) walkTo(x, x);
  EXPECT_TRUE(rayHits(9, 9));
  EXPECT_FALSE(rayHits(0, 0));
  for (float x = 475; x >= 25; x -= 10) walkTo(x, x);
  EXPECT_TRUE(rayHits(0, 0));
  EXPECT_FALSE(drawn(9, 9));
  EXPECT_LE(tiles->tilesOn(), 25) << "the band round the player, not the world";
}

// Every frame each tile is where the rule puts it: on within onRadius of the player's ground
// position, off beyond offRadius, as it was in between. Checked against that rule frame by frame
// for a player creeping, racing, teleported about, coming from far off the grid and standing
// while the radii change: a tile
// that switches a frame late or early shows.
TEST_F(Streaming, TilesSwitchInTheFrameThePlayerCrossesTheirRadius) {
  bool on[kGrid][kGrid];
  for (auto& row : on) std::fill(std::begin(row), std::end(row), true);
  int frames = 0, switches = 0;
  const auto step = [&](double px, double pz) {
    player->setPosition({static_cast<float>(px), 0, static_cast<float>(pz)});
    frame();
    ++frames;
    const double size = kSpacing, onR = tiles->onRadius, offR = std::max(tiles->offRadius, tiles->onRadius);
    for (int x = 0; x < kGrid; ++x)
      for (int z = 0; z < kGrid; ++z) {
        const double dx = std::max({x * size - px, 0.0, px - (x + 1) * size});
        const double dz = std::max({z * size - pz, 0.0, pz - (z + 1) * size});
        const double d = std::sqrt(dx * dx + dz * dz);
        const bool was = on[x][z];
        if (was && d > offR) on[x][z] = false;
        if (!was && d <= onR) on[x][z] = true;
        switches += on[x][z] != was;
        ASSERT_EQ(tiles->isOnAt({x * kSpacing + 25, 0, z * kSpacing + 25}), on[x][z])
            << "tile " << x << "," << z << " in frame " << frames << " at " << px << "," << pz << ", " << d << " m";
      }
  };
  step(25, 25);
  for (int i = 0; i < 700; ++i) step(25 + i * 0.61 * 0.83, 25 + i * 0.61 * 0.557);   // a walk
  for (int i = 0; i < 60; ++i) step(475 - (i % 25) * 17.3, 475 - (i % 25) * 15.1);  // a fast car
  uint32_t seed = 12345;
  const auto random = [&] { return (seed = seed * 1664525u + 1013904223u) / 4294967296.0; };
  for (int i = 0; i < 60; ++i) {  // teleported about, a few small steps at each place
    const double px = -100 + 700 * random(), pz = -100 + 700 * random();
    for (int k = 0; k < 4; ++k) step(px + k * 1.7, pz - k * 2.3);
  }
  for (int i = 0; i < 150; ++i) step(-410 + i * 2.9, 137);  // from far off the grid, where no tile is near
  for (int i = 0; i < 10; ++i) step(i % 2 ? -600 : 260, 240);   // and teleported to and fro
  EXPECT_GT(switches, 300) << "the drive crosses many radii";
  const Vec3 here = player->position();
  tiles->onRadius = 180;  // standing still: wider radii take effect the next frame
  tiles->offRadius = 220;
  step(here.x, here.z);
  tiles->onRadius = 60;
  tiles->offRadius = 70;
  step(here.x, here.z);
}

TEST_F(Streaming, ATileSwitchedBackOnCollidesAndDrawsAgain) {
  for (float x = 25; x <= 475; x += 10) walkTo(x, 25);
  for (float x = 475; x >= 25; x -= 10) walkTo(x, 25);
  ASSERT_TRUE(drawn(1, 0));
  EXPECT_TRUE(box(1, 0)->getComponent<MeshRenderer>()->isStatic);
  // A ball dropped onto the box comes to rest on its top (y 2).
  Object* ball = world.createObject("Ball");
  ball->setPosition({75, 6, 25});
  ball->addComponent<RigidBody>()->mass = 1;
  ball->addComponent<SphereCollider>()->radius = 0.5f;
  for (int i = 0; i < 150; ++i) frame();
  EXPECT_NEAR(ball->position().y, 2.5f, 0.1f);
  EXPECT_EQ(backend.stats().visibleRenderers, tiles->tilesOn() + 1) << "every box that is on, and the crate";
  // Asleep on the box, it stays there while the box's tile is off and on again.
  for (int i = 0; i < 100; ++i) frame();
  for (float x = 25; x <= 475; x += 10) walkTo(x, 25);
  ASSERT_FALSE(rayHits(1, 0));
  for (float x = 475; x >= 25; x -= 10) walkTo(x, 25);
  EXPECT_TRUE(ball->activeInHierarchy());
  EXPECT_NEAR(ball->position().y, 2.5f, 0.1f);
}

TEST_F(Streaming, BodiesTaggedObjectsAndLaterObjectsAreNeverSwitched) {
  Object* crate = world.findByPath("/Grid/Crate");
  Object* stop = world.findByPath("/Grid/Stop");
  Object* marker = world.createObject("Marker", world.findByPath("/Grid"));  // made after the first frame
  marker->setPosition({475, 0, 475});
  marker->addComponent<BoxCollider>();
  const float startY = crate->position().y;
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_TRUE(crate->activeInHierarchy());
  EXPECT_LT(crate->position().y, startY - 1) << "the crate falls in a far tile";
  EXPECT_TRUE(stop->activeInHierarchy());
  EXPECT_TRUE(world.findWithTag("Finish"));
  EXPECT_TRUE(marker->activeInHierarchy());
}

TEST_F(Streaming, TheGamesOwnSwitchSurvivesAndDisablingBringsEverythingBack) {
  box(9, 9)->setActive(false);  // the game hides a far box while its tile is off
  box(8, 9)->setActive(true);   // and "shows" another: it stays out with its tile
  EXPECT_FALSE(box(8, 9)->activeInHierarchy());
  tiles->setEnabled(false);
  frame();
  EXPECT_EQ(backend.stats().visibleRenderers, kGrid * kGrid - 1 + 1) << "all boxes but the hidden one, and the crate";
  EXPECT_FALSE(box(9, 9)->activeInHierarchy());
  EXPECT_TRUE(rayHits(8, 9));
  tiles->setEnabled(true);
  frame();
  EXPECT_FALSE(rayHits(8, 9));
  EXPECT_TRUE(rayHits(1, 1));
}

TEST_F(Streaming, StaticRenderersAreBatchedPerTile) {
  const int a = box(0, 0)->getComponent<MeshRenderer>()->batchGroup;
  const int b = box(0, 1)->getComponent<MeshRenderer>()->batchGroup;
  EXPECT_NE(a, 0);
  EXPECT_NE(a, b);
}

// A road 400 m long at z 25 from x 50 to 450: one piece across ten tiles, centred in the sixth.
class StreamingARoad : public Streaming {
 protected:
  StreamingARoad() {
    extra = R"(, {"name": "Road", "transform": {"position": [250, 0.1, 25]},
      "components": [{"type": "MeshRenderer", "mesh": {"size": [400, 0.2, 4]}},
                     {"type": "BoxCollider", "size": [400, 0.2, 4]}]})";
  }
};

TEST_F(StreamingARoad, ALongPieceIsOnWhileAnyOfItsTilesIsOn) {
  Object* road = world.findByPath("/Grid/Road");
  EXPECT_EQ(tiles->pieceCount(), kGrid * kGrid + 1);
  for (float x = 25; x <= 475; x += 10) {
    walkTo(x, 25);
    ASSERT_TRUE(road->activeInHierarchy()) << "at x " << x;
  }
  for (float z = 25; z <= 475; z += 10) walkTo(475, z);
  EXPECT_FALSE(road->activeInHierarchy()) << "450 m from its nearest end";
  for (float z = 475; z >= 225; z -= 10) walkTo(475, z);
  EXPECT_TRUE(road->activeInHierarchy());
  frame();
  EXPECT_TRUE(physics.raycast({450, 5, 25}, {0, -1, 0}, 10)) << "its far end collides";
}

// A walker marked to stream with the tiles stands still while its tile is off, though it is
// tagged, has behaviour and stands below an object that is never switched (a tagged stop), and
// walks on from where it stood when the player comes near; the stop stays on.
class StreamingAWalker : public Streaming {
 protected:
  StreamingAWalker() {
    extra = R"(, {"name": "Shelter", "tag": "Finish", "transform": {"position": [475, 0, 25]},
      "components": [{"type": "BoxCollider", "isTrigger": true}],
      "children": [{"name": "Walker", "tag": "Finish",
        "components": [{"type": "WaypointMover", "points": [[475, 0, 25], [475, 0, 45]], "speed": 1.5},
                       {"type": "StreamedWithTiles"}]}]})";
  }
};

TEST_F(StreamingAWalker, StandsStillWhileFarAndWalksOnWhenNear) {
  Object* walker = world.findByPath("/Grid/Shelter/Walker");
  EXPECT_TRUE(world.findByPath("/Grid/Shelter")->activeInHierarchy());
  EXPECT_FALSE(walker->activeInHierarchy()) << "450 m from the player";
  const Vec3 stood = walker->position();
  for (int i = 0; i < 50; ++i) frame();
  EXPECT_EQ(walker->position(), stood);
  walkTo(450, 25);
  for (int i = 0; i < 50; ++i) frame();
  EXPECT_TRUE(walker->activeInHierarchy());
  EXPECT_NEAR((walker->position() - stood).length(), 1.5f, 0.1f) << "a second's walk on from where it stood";
}

}  // namespace
}  // namespace ravo
