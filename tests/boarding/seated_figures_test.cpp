// The game's character seated in each boardable vehicle template, posed by its own animator in
// the "Sitting" state, measured part by part against the vehicle it sits in: a head under the
// roof and inside the sides, hips above the underside, legs inside the body and under the window
// line, hands on the steering wheel, and the driver's-seat view at the seated head.
#include <algorithm>
#include <cmath>
#include <string>

#include "boarding/boarding_records.h"
#include "boarding/drive_vehicle.h"
#include "boarding_session.h"
#include "cameras/vehicle_view_config.h"
#include "cameras/vehicle_visuals.h"
#include "platform/anim/animator.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/figure.h"

namespace ravo {
namespace {

// A box in the vehicle's own frame.
struct Box {
  Vec3 min{1e9f, 1e9f, 1e9f}, max{-1e9f, -1e9f, -1e9f};
  void add(const Vec3& p) {
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
  }
};

struct Seat {
  const char* vehicle;
  const char* cabin;  // for a body without generated measures: the mesh the driver sits in ("" = the hull)
  const char* floor;  // ... and the mesh whose underside the hips must be above
};

// Every template with a door and a seat: the six road vehicles with their generated bodies, and
// the others by their cabins.
constexpr Seat kSeats[] = {
    {"Hatchback", "", ""},          {"Sedan", "", ""},    {"Suv", "", ""},
    {"Pickup", "", ""},             {"CityBus", "", ""},  {"BoxTruck", "", ""},
    {"DumpTruck", "Cabin", "Body/CabBlock"}, {"Train", "Locomotive/Body", "Locomotive/Body"},
    {"Boat", "Cabin", "HullBox"},   {"Helicopter", "Cabin", "Body"},
};

class SeatedFigures : public test::BoardingSession {
 protected:
  void SetUp() override {
    ground(400);
    manager();
  }

  // What the game does for a player who starts in the vehicle: the character rides on the seat
  // at its origin, its own parts off, the sit clip played through.
  Object& seat(Object& sitPoint, float x) {
    Object& who = character({x, 0, -20});
    frames(1);
    who.setParent(&sitPoint, false);
    who.setLocalPosition({});
    who.setLocalRotation(Quat::identity());
    who.getComponent<DriveVehicle>()->ComponentsStatus(false);
    who.getComponentInChildren<Animator>()->play("Sitting", 0, 1);
    frames(3);
    return who;
  }

  static const MeshRenderer& mesh(const Object& o) { return *o.getComponent<MeshRenderer>(); }
  // A point of a part, `along` m down its length from its pivot, in the vehicle's frame.
  static Vec3 end(const Object& vehicle, const Object& limbMesh) {
    return vehicle.inverseTransformPoint(limbMesh.transformPoint({0, -mesh(limbMesh).mesh.height / 2, 0}));
  }
  // The bounds of a box or sphere mesh of the vehicle, in its frame.
  static Box bounds(const Object& vehicle, const Object& o) {
    const MeshDesc& d = mesh(o).mesh;
    const Vec3 half = d.shape == MeshShape::Sphere ? Vec3{d.radius, d.radius, d.radius} : d.size * 0.5f;
    Box b;
    for (float sx : {-1.0f, 1.0f})
      for (float sy : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
          b.add(vehicle.inverseTransformPoint(o.transformPoint({sx * half.x, sy * half.y, sz * half.z})));
    return b;
  }
};

TEST_F(SeatedFigures, EverySeatedDriverSitsInsideItsVehicleBehindTheWheelAndSeesFromItsHead) {
  float x = 0;
  for (const Seat& s : kSeats) {
    SCOPED_TRACE(s.vehicle);
    x += 40;
    Object* v = world().instantiate(TemplateRef{s.vehicle}, {x, 3, 0}, Quat::identity());
    ASSERT_NE(v, nullptr);
    v->setTag("Untagged");
    if (auto* rb = v->getComponent<RigidBody>()) rb->isKinematic = true;
    auto* record = v->getComponent<DoorVehicleRecord>();
    ASSERT_TRUE(record && record->sitPoint);
    Object& character = seat(*record->sitPoint, x);
    ASSERT_NE(character.getComponentInChildren<Figure>(), nullptr);
    Object& who = character.getComponentInChildren<Figure>()->object();  // the figure's parts hang here
    for (const char* part : {"Hips/Head/Mesh", "Hips/ArmL/Mesh", "Hips/ArmR/Mesh", "LegL/Mesh", "LegR/Mesh"})
      ASSERT_NE(who.findChild(part), nullptr) << part;
    const Object& head = *who.findChild("Hips/Head/Mesh");
    const float headRadius = mesh(head).mesh.radius;
    const Vec3 headAt = v->inverseTransformPoint(head.position());
    const Vec3 hips = v->inverseTransformPoint(who.findChild("Hips")->position());
    ASSERT_LT(hips.y - v->inverseTransformPoint(who.position()).y, 0.6f) << "seated, not standing";

    float roof, bottom, halfWidth, belt, front, screenTop, back;
    if (auto* looks = v->getComponent<VehicleVisuals>(); looks && !*s.cabin) {
      const VehicleShape& b = looks->body;
      roof = b.roof, bottom = b.bottom, halfWidth = b.width / 2 - b.roofInset, belt = b.belt;
      front = b.length / 2, back = -b.length / 2;
      screenTop = front - b.bonnet - b.windscreen;
    } else {
      ASSERT_TRUE(v->findChild(s.cabin) && v->findChild(s.floor));
      const Box cabin = bounds(*v, *v->findChild(s.cabin)), floor = bounds(*v, *v->findChild(s.floor));
      roof = cabin.max.y, halfWidth = std::min(-cabin.min.x, cabin.max.x), bottom = floor.min.y;
      front = std::max(cabin.max.z, floor.max.z), back = std::min(cabin.min.z, floor.min.z);
      belt = roof, screenTop = cabin.max.z;
    }
    EXPECT_LT(headAt.y + headRadius, roof - 0.03f) << "head top under the roof";
    EXPECT_LT(std::abs(headAt.x) + headRadius, halfWidth) << "head inside the sides";
    EXPECT_LT(headAt.z + headRadius, screenTop) << "head under the roof, behind the windscreen";
    EXPECT_GT(hips.y, bottom + 0.1f) << "hips above the underside";
    for (const char* leg : {"LegL/Mesh", "LegR/Mesh"}) {
      const Vec3 foot = end(*v, *who.findChild(leg));
      const float thigh = mesh(*who.findChild(leg)).mesh.radius;
      EXPECT_GT(foot.y - thigh, bottom) << leg << " above the underside";
      EXPECT_LT(std::max(foot.y, hips.y) + thigh, belt + 0.02f) << leg << " under the window line";
      EXPECT_LT(foot.z, front) << leg << " inside the front";
      EXPECT_GT(foot.z, back) << leg;
      EXPECT_LT(std::abs(foot.x) + thigh, halfWidth) << leg;
    }
    if (Object* wheel = v->findChild("SteeringColumn/SteeringWheel")) {
      const float rim = v->findChild("SteeringColumn/SteeringWheel/Rim")->getComponent<MeshRenderer>()->mesh.radius;
      for (const char* arm : {"Hips/ArmL/Mesh", "Hips/ArmR/Mesh"}) {
        const Object& a = *who.findChild(arm);
        const Vec3 hand = wheel->inverseTransformPoint(a.transformPoint({0, -mesh(a).mesh.height / 2, 0}));
        const float offRim = std::hypot(std::hypot(hand.x, hand.y) - rim, hand.z);
        EXPECT_LT(offRim, 0.1f) << arm << " on the wheel's rim";
      }
    }
    if (auto* view = v->getComponent<VehicleViewConfig>()) {
      ASSERT_TRUE(view->driverView);
      const Vec3 eye = v->inverseTransformPoint(view->driverView->position());
      EXPECT_LT((eye - headAt).length(), headRadius + 0.05f) << "the driver's-seat view at the seated head";
      EXPECT_GE(eye.z, headAt.z) << "looking out from the face, not the back of the head";
    }
  }
}

// The motorbike's own rider, posed by its animator: on the saddle's cushion, not sunk into it,
// and the rider's view from its face.
TEST_F(SeatedFigures, TheMotorbikeRiderSitsOnTheSaddleAndTheRidersViewIsAtItsHead) {
  Object* bike = world().instantiate(TemplateRef{"Motorbike"}, {0, 3, 0}, Quat::identity());
  ASSERT_NE(bike, nullptr);
  if (auto* rb = bike->getComponent<RigidBody>()) rb->isKinematic = true;
  Object* rider = bike->getComponent<BikeComponents>()->Supir.get();
  ASSERT_NE(rider, nullptr);
  rider->setActive(true);
  frames(90);  // the ride clip played through
  const Box cushion = bounds(*bike, *bike->findChild("Seat"));
  const Object& head = *rider->findChild("Hips/Head/Mesh");
  const Vec3 headAt = bike->inverseTransformPoint(head.position());
  const Object& torso = *rider->findChild("Hips/Torso/Mesh");
  const MeshDesc& t = mesh(torso).mesh;
  const float seatOfTrousers = bike->inverseTransformPoint(torso.transformPoint({0, -t.height / 2, 0})).y;
  EXPECT_NEAR(seatOfTrousers, cushion.max.y, 0.05f) << "sitting on the cushion";
  const Vec3 eye = bike->inverseTransformPoint(bike->getComponent<VehicleViewConfig>()->driverView->position());
  EXPECT_LT((eye - headAt).length(), mesh(head).mesh.radius + 0.05f);
  EXPECT_GE(eye.z, headAt.z + mesh(head).mesh.radius * 0.5f) << "at the face, not inside the head";
}

}  // namespace
}  // namespace ravo
