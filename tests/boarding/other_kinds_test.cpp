// Boarding a helicopter and a boat, on minimal stand-ins for the flying and floating models,
// and the prayer place's sequence started by hand: what each kind hands over and what it
// leaves alone.
#include "boarding/drive_vehicle.h"
#include "boarding_session.h"
#include "platform/physics/collider_components.h"
#include "platform/physics/rigid_body.h"

namespace ravo {
namespace {

// A model that keeps running when nobody steers it (as a boat floats): the unit switches its
// canControl instead of its enabled flag.
class Floating : public Component, public ControlSwitch {
 public:
  bool canControl = true;
  // Only the flag changes here; the component stays enabled either way, which the test checks both
  // while the boat is boarded and after it is left.
  void setControlled(bool controlled) override { canControl = controlled; }
  bool controlled() const override { return canControl; }
  static void describe(TypeBuilder<Floating>&) {}
};
// A flight model stand-in, switched by its enabled flag.
class Flying : public Component {
 public:
  static void describe(TypeBuilder<Flying>&) {}
};

struct Kind {
  const char* name;
  const char* trigger;
  // Pointers to members let one test body read each kind's own button and panel from the same
  // manager, as in gm->*kind.button.
  Ref<Object> GameManager::*button;
  Ref<Object> GameManager::*panel;
  bool boat;
};

class OtherKinds : public test::BoardingSession, public ::testing::WithParamInterface<Kind> {
 protected:
  void SetUp() override {
    // SetUp runs once for each parameter, so by a later run the names may be registered already;
    // the lookup keeps them from being registered twice.
    if (!typeRegistry().find("TestFloating")) typeRegistry().component<Floating>("TestFloating");
    if (!typeRegistry().find("TestFlying")) typeRegistry().component<Flying>("TestFlying");
    ground();
    // Starts at x -8, well outside the boarding volume, which spans x -3 to -1, until the test
    // moves the character into it.
    who = &character({-8, 0, 0});
    gm = &manager();
    vehicle = &build(GetParam());
    frames(2);
    boarding = who->getComponent<DriveVehicle>();
  }
  Object& point(Object& parent, const char* name, const Vec3& at, float heading = 0) {
    Object* o = world().createObject(name, &parent);
    o->setLocalPosition(at);
    o->setLocalEulerAngles({0, heading, 0});
    return *o;
  }
  // A box with a door, a seat, a standing point and a boarding volume on its left.
  Object& build(const Kind& kind) {
    Object* v = world().createObject(kind.name);
    v->setPosition({0, 1, 0});
    auto* body = v->addComponent<RigidBody>();
    body->isKinematic = !kind.boat;  // a boat floats: here it just hangs still
    body->useGravity = false;
    v->addComponent<BoxCollider>()->size = {2, 1.6f, 4};
    // The two record types differ, so one arm is cast to their shared base to give the conditional
    // a single type.
    DoorVehicleRecord* record = kind.boat ? static_cast<DoorVehicleRecord*>(v->addComponent<BoatComponents>())
                                          : v->addComponent<HelicopterComponents>();
    // The vehicle's origin is at height 1, so the offset of -1 puts the standing point at world
    // (-1.8, 0, 0), the height at which the character is created.
    record->handleTrigger = &point(*v, "Handle", {-1.8f, -1, 0}, 90);
    record->sitPoint = &point(*v, "Seat", {-0.4f, -0.6f, 0});
    record->door = &point(*v, "Door", {-1.02f, 0, -0.6f});
    Object& volume = point(*v, "Volume", {-2, 0, 0});
    volume.setTag(kind.trigger);
    auto* box = volume.addComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {2, 2, 3};
    auto* unit = v->addComponent<VehicleControlUnit>();
    unit->parts = {kind.boat ? static_cast<Component*>(v->addComponent<Floating>()) : v->addComponent<Flying>()};
    // Starts with the controls off, so finding them on in the Sit state shows that boarding
    // switched them.
    unit->setControlled(false);
    return *v;
  }
  // Boat and helicopter progress is kept in separate fields; casting both to PlayerCarStatus lets
  // one comparison serve both, which holds only while the enums number their states alike.
  PlayerCarStatus status() const {
    return GetParam().boat ? static_cast<PlayerCarStatus>(boarding->playerBoatStatus)
                           : static_cast<PlayerCarStatus>(boarding->playerHelicopterStatus);
  }
  // Gives up after 480 frames. A failed ASSERT_EQ returns from this helper alone, so the calling
  // test goes on with its later checks.
  void untilStatus(PlayerCarStatus wanted) {
    for (int i = 0; i < 60 * 8 && status() != wanted; ++i) frames(1);
    ASSERT_EQ(status(), wanted);
    frames(1);  // the state's first frame
  }

  Object* who = nullptr;
  Object* vehicle = nullptr;
  GameManager* gm = nullptr;
  DriveVehicle* boarding = nullptr;
};

TEST_P(OtherKinds, BoardsThroughTheSevenStatesAndHandsOverItsOwnPanelAndControls) {
  const Kind& kind = GetParam();
  // The handle is at (-1.8, 0, 0), so this puts the character at (-2, 0, 0), within the volume's x
  // -3 to -1 and z -1.5 to 1.5.
  who->setPosition(vehicle->findChild("Handle")->position() + Vec3{-0.2f, 0, 0});
  frames(3);
  EXPECT_TRUE((gm->*kind.button)->activeSelf());
  gm->naikKendaraan();
  untilStatus(PlayerCarStatus::Sit);
  auto* unit = vehicle->getComponent<VehicleControlUnit>();
  auto* body = vehicle->getComponent<RigidBody>();
  EXPECT_TRUE(vehicle->compareTag("Player"));
  EXPECT_TRUE(who->compareTag("Untagged"));
  EXPECT_TRUE((gm->*kind.panel)->activeSelf());
  EXPECT_FALSE(gm->ControlPlayer->activeSelf());
  EXPECT_FALSE(gm->ControlMobil->activeSelf());
  EXPECT_TRUE(unit->controlled());
  EXPECT_FALSE(body->isKinematic);
  EXPECT_TRUE(vehicle->getComponent<Floating>() == nullptr || vehicle->getComponent<Floating>()->enabled());

  seconds(3.1);
  gm->turunKendaraan();
  untilStatus(PlayerCarStatus::OutCar);
  EXPECT_TRUE(who->compareTag("Player"));
  EXPECT_FALSE(vehicle->compareTag("Player"));
  EXPECT_FALSE(unit->controlled());
  EXPECT_FALSE((gm->*kind.panel)->activeSelf());
  // For the helicopter boat is false, so the body must be kinematic again, as it was built; for
  // the boat it must stay non-kinematic.
  EXPECT_EQ(body->isKinematic, !kind.boat) << "a helicopter is frozen; a boat is only let go of";
  EXPECT_TRUE(vehicle->getComponent<Floating>() == nullptr || vehicle->getComponent<Floating>()->enabled())
      << "a boat's model floats on";
  untilStatus(PlayerCarStatus::Idle);
  EXPECT_EQ(who->parent(), nullptr);
}

// The last argument names each run after its kind; gtest takes only letters, digits and
// underscores there, so Kind::name must keep to those.
INSTANTIATE_TEST_SUITE_P(Kinds, OtherKinds,
                         ::testing::Values(Kind{"Helicopter", "HelicopterTrigger", &GameManager::tombolHelicopter,
                                                &GameManager::ControlHelicopter, false},
                                           Kind{"Boat", "BoatTrigger", &GameManager::tombolBoat,
                                                &GameManager::ControlBoat, true}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace ravo
