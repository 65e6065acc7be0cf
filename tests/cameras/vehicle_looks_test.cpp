// The game's own vehicles as they are drawn: every road vehicle template's generated body against
// its wheels, and the traffic and the player's car drawn merged (MergedDraws) in the streamed
// city, their pieces where their parts are as the cars drive, steer and go.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "app/game_setup.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/packages/vehicles/vehicle_controller.h"
#include "platform/render/merged_draws.h"
#include "platform/render/render.h"
#include "support/temp_content.h"

namespace ravo {
namespace {

// A headless session on the game's own content, as the headless host makes it.
struct Game {
  Game() {
    Options options;
    options.contentDir = RAVO_GAME_CONTENT_DIR;
    options.dataDir = (scratch.root() / "data").string();
    options.picturesDir = (scratch.root() / "pictures").string();
    std::string error;
    session = createSession(options, false, error);
    if (!session) throw std::runtime_error(error);
  }
  ~Game() { world().unloadScene(); }
  World& world() { return *session->world; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world().runFrame(1.0 / 60);
  }
  const test::TempContent scratch;
  std::optional<GameSession> session;
};

// ---------------------------------------------------------------------------- bodies

struct Wheel {
  Vec3 centre;  // vehicle space, m
  float radius = 0, width = 0;
};

// A road vehicle's body, generated from its template, against the wheels the template places:
// each wheel inside the body's width and length, under an arch of the body that clears it, the
// body reaching down past the wheel's middle with room between its underside and the road.
TEST(VehicleBodies, EveryRoadVehicleCoversAndSitsOnItsWheels) {
  Game game;
  for (const char* name : {"Hatchback", "Sedan", "Suv", "Pickup", "BoxTruck", "CityBus"}) {
    SCOPED_TRACE(name);
    Object* car = game.world().instantiate(TemplateRef{name}, {}, Quat::identity());
    ASSERT_NE(car, nullptr);
    const Object* body = car->findChild("Body");
    ASSERT_NE(body, nullptr);
    const auto* hull = body->getComponent<MeshRenderer>();
    ASSERT_TRUE(hull && hull->mesh.shape == MeshShape::Hull);
    const MeshData m = generateMesh(hull->mesh);
    const Mat4 toCar = body->localToWorld();  // the car stands at the origin, unturned
    float halfWidth = 0, low = 1e9f;
    for (const Vec3& p : m.positions) {
      const Vec3 q = toCar.transformPoint(p);
      halfWidth = std::max(halfWidth, std::abs(q.x));
      low = std::min(low, q.y);
    }
    const float front = toCar.transformPoint(m.boundsMax).z, back = toCar.transformPoint(m.boundsMin).z;
    const auto* controller = car->getComponent<VehicleController>();
    ASSERT_TRUE(controller && !controller->wheelVisuals.empty());
    for (const Ref<Object>& visual : controller->wheelVisuals) {
      ASSERT_TRUE(visual);
      const auto* tyre = visual->getComponent<MeshRenderer>();
      ASSERT_TRUE(tyre && tyre->mesh.shape == MeshShape::Wheel);
      const Wheel w{visual->position(), tyre->mesh.radius, tyre->mesh.width};
      SCOPED_TRACE(visual->name() + " at z " + std::to_string(w.centre.z));
      EXPECT_LE(std::abs(w.centre.x) + w.width / 2, halfWidth + 0.01f) << "tyre outside the body";
      EXPECT_LE(w.centre.z + w.radius, front);
      EXPECT_GE(w.centre.z - w.radius, back);
      // The body's underside right over the wheel: lifted clear of the tyre's upper half.
      float over = 1e9f;
      for (const Vec3& p : m.positions) {
        const Vec3 q = toCar.transformPoint(p);
        if (std::abs(q.z - w.centre.z) < w.radius * 0.3f && std::abs(q.x) > std::abs(w.centre.x) - w.width / 2)
          over = std::min(over, q.y);
      }
      EXPECT_GT(over, w.centre.y + w.radius * 0.5f) << "no arch over the wheel";
      EXPECT_LT(low, w.centre.y + w.radius * 0.5f) << "the body floats above its wheels";
      EXPECT_GT(low, w.centre.y - w.radius + 0.1f) << "the body scrapes the road";
    }
    game.world().destroy(car);
    game.frames(1);
  }
}

// ---------------------------------------------------------------------------- merged drawing

// The city at its start, the traffic driving about the player's car.
struct City : Game {
  City() {
    if (!world().loadScene("GamePlay")) throw std::runtime_error("no gameplay");
    frames(120);
  }
  MergedDraws draws;
  const MergedDraws& build() {
    draws.build(world(), *session->materials, qualityLevel(3));
    return draws;
  }
  // The piece a renderer put into the merged drawing, and its section; null when it put none.
  std::pair<const MergedSection*, const MergedSection::Piece*> pieceOf(const MeshRenderer& r) const {
    for (const auto& [key, group] : draws.groups())
      for (const MergedSection& s : group.sections)
        for (const MergedSection::Piece& p : s.pieces)
          if (p.renderer == &r) return {&s, &p};
    return {nullptr, nullptr};
  }
};

// Each wheel's piece is its generated wheel placed where the wheel object is now, turned as it is.
void expectPlacedLike(const City& city, const Object& wheel) {
  const auto* r = wheel.getComponent<MeshRenderer>();
  ASSERT_NE(r, nullptr);
  const auto [section, piece] = city.pieceOf(*r);
  ASSERT_TRUE(section && piece) << wheel.name() << " is not drawn";
  EXPECT_EQ(section->material, "Wheel");
  const MeshData m = generateMesh(r->mesh);
  std::vector<Vec3> want;
  for (uint32_t i = 0; i < m.parts[0].indexCount; ++i) {
    const Vec3 p = wheel.localToWorld().transformPoint(m.positions[m.indices[m.parts[0].firstIndex + i]]);
    want.push_back(p);
  }
  // Every vertex of the tyre's first triangles is one the piece placed at the same spot.
  for (size_t i = 0; i < 9; ++i) {
    bool found = false;
    for (uint32_t v = piece->firstVertex; v < piece->firstVertex + piece->vertexCount && !found; ++v)
      found = distance(section->positions[v], want[i]) < 1e-3f;
    EXPECT_TRUE(found) << wheel.name() << " vertex " << i;
  }
}

// The vector from a wheel's middle to its piece's first vertex, in its car's frame.
Vec3 spoke(const City& city, const Object& wheel, const Object& car) {
  const auto [section, piece] = city.pieceOf(*wheel.getComponent<MeshRenderer>());
  if (!piece) return {};
  return car.rotation().inverse() * (section->positions[piece->firstVertex] - wheel.position());
}

TEST(MergedDrawing, TheCarsWheelsAreDrawnWhereTheySpinAndSteer) {
  City city;
  Object* car = city.world().findWithTag("Player");
  ASSERT_NE(car, nullptr);
  const auto* controller = car->getComponent<VehicleController>();
  ASSERT_TRUE(controller && controller->wheelVisuals.size() == 4);
  const Object& frontLeft = *controller->wheelVisuals[0];
  city.session->input->keyDown("W");
  city.session->input->keyDown("D");
  city.frames(60);
  city.build();
  for (const Ref<Object>& w : controller->wheelVisuals) expectPlacedLike(city, *w);
  const Vec3 before = spoke(city, frontLeft, *car);
  // Steered: the front wheel's axle no longer lies along the car's sideways axis.
  const Vec3 axle = car->rotation().inverse() * (frontLeft.rotation() * Vec3(1, 0, 0));
  EXPECT_GT(std::abs(axle.z), 0.05f) << "front wheel not turned";
  city.frames(10);
  city.build();
  for (const Ref<Object>& w : controller->wheelVisuals) expectPlacedLike(city, *w);
  EXPECT_GT(distance(before, spoke(city, frontLeft, *car)), 0.01f) << "the drawn wheel did not spin";
}

TEST(MergedDrawing, TheTrafficIsDrawnMergedAndADestroyedCarLeavesNothing) {
  City city;
  const int traffic = city.world().project().layerIndex("Traffic");
  std::vector<Object*> cars;  // the traffic cars' bodies: the objects on the "Traffic" layer
  for (const MeshRenderer* r : liveRenderers(city.world()))
    for (Object* o = &r->object(); o; o = o->parent())
      if (o->layer() == traffic && std::find(cars.begin(), cars.end(), o) == cars.end()) cars.push_back(o);
  ASSERT_GE(cars.size(), 2u);
  city.build();
  const auto drawn = [&](const Object& car) {
    int pieces = 0;
    for (const MeshRenderer* r : car.getComponentsInChildren<MeshRenderer>()) pieces += city.pieceOf(*r).second != nullptr;
    return pieces;
  };
  // Every car's parts, whatever its paint, in a few draws: lit paint, glow, the wheels' material.
  const int vehicles = city.world().project().layerIndex("Vehicle");
  for (const auto& [key, group] : city.draws.groups()) {
    if (key.layer == vehicles) {
      EXPECT_LE(group.sections.size(), 4u) << "a few draws for all the cars";
    }
  }
  Object* gone = nullptr;
  for (Object* car : cars)
    if (drawn(*car) > 0) gone = car;
  ASSERT_NE(gone, nullptr) << "no traffic car in view";
  std::vector<const MeshRenderer*> parts;
  for (const MeshRenderer* r : gone->getComponentsInChildren<MeshRenderer>()) parts.push_back(r);
  city.world().destroy(gone);
  city.frames(1);
  city.build();
  for (const auto& [key, group] : city.draws.groups())
    for (const MergedSection& s : group.sections)
      for (const MergedSection::Piece& p : s.pieces)
        EXPECT_EQ(std::find(parts.begin(), parts.end(), p.renderer), parts.end()) << "a piece of the destroyed car";
}

// Headless the renderer draws nothing, so nothing is merged: a frame pays for no placing.
TEST(MergedDrawing, HeadlessFramesPlaceNothing) {
  City city;
  const uint64_t before = MergedDraws::verticesPlaced();
  city.frames(30);
  EXPECT_EQ(MergedDraws::verticesPlaced(), before);
}

}  // namespace
}  // namespace ravo
