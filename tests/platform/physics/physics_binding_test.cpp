// The physics world inside the engine: bodies follow their objects and back, and trigger and
// collision reports reach the components on both objects.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/world.h"
#include "platform/physics/collider_components.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/register_physics_types.h"
#include "platform/physics/rigid_body.h"
#include "support/temp_content.h"
#include "support/test_components.h"

namespace ravo {
namespace {

// Writes every report it gets as "kind other" (the other collider's object name).
class ContactLog : public Component {
 public:
  std::vector<std::string> lines;
  static void describe(TypeBuilder<ContactLog>&) {}

 protected:
  void note(const char* kind, const CollisionReport& r) {
    lines.push_back(std::string(kind) + " " + (r.other ? r.other->name() : "?") +
                    (r.ownCollider && &r.ownCollider->object() != &object() ? " via " + r.ownCollider->object().name() : ""));
  }
  void onTriggerEntered(const CollisionReport& r) override { note("triggerEntered", r); }
  void onTriggerLeft(const CollisionReport& r) override { note("triggerLeft", r); }
  void onCollisionEntered(const CollisionReport& r) override { note("collisionEntered", r); }
};

// Counts the collision reports of a touching pair's every step; reads no other report.
class StayCounter : public Component {
 public:
  int stayed = 0;
  static void describe(TypeBuilder<StayCounter>&) {}

 protected:
  void onCollisionStayed(const CollisionReport&) override { ++stayed; }
};

// Switches off the collider that enters its object's trigger (a pickup taken at once).
class TakesWhatEnters : public Component {
 public:
  static void describe(TypeBuilder<TakesWhatEnters>&) {}

 protected:
  void onTriggerEntered(const CollisionReport& r) override {
    if (r.collider) r.collider->setEnabled(false);
  }
};

// Counts the steps it was on for and the trigger stays it got in them.
class TriggerStayCounter : public Component {
 public:
  int steps = 0;
  int stayed = 0;
  static void describe(TypeBuilder<TriggerStayCounter>&) {}

 protected:
  void onPhysicsStep() override { ++steps; }
  void onTriggerStayed(const CollisionReport&) override { ++stayed; }
};

// Switches another component on when something enters its object's trigger.
class SwitchesOnWhenEntered : public Component {
 public:
  Component* target = nullptr;
  static void describe(TypeBuilder<SwitchesOnWhenEntered>&) {}

 protected:
  void onTriggerEntered(const CollisionReport&) override { target->setEnabled(true); }
};

class PhysicsBinding : public ::testing::Test {
 protected:
  void SetUp() override {
    test::registerTestTypes();
    registerPhysicsTypes();
    if (!typeRegistry().find("ContactLog")) typeRegistry().component<ContactLog>("ContactLog");
    if (!typeRegistry().find("StayCounter")) typeRegistry().component<StayCounter>("StayCounter");
    if (!typeRegistry().find("TakesWhatEnters")) typeRegistry().component<TakesWhatEnters>("TakesWhatEnters");
    if (!typeRegistry().find("TriggerStayCounter")) typeRegistry().component<TriggerStayCounter>("TriggerStayCounter");
    if (!typeRegistry().find("SwitchesOnWhenEntered"))
      typeRegistry().component<SwitchesOnWhenEntered>("SwitchesOnWhenEntered");
    world.addModule(&physics);
    world.provide<PhysicsModule>(&physics);
  }
  void TearDown() override { world.unloadScene(); }

  Object* box(const char* name, Vec3 at, Vec3 size, bool body, bool trigger = false) {
    Object* o = world.createObject(name);
    o->setPosition(at);
    if (body) o->addComponent<RigidBody>();
    auto* c = o->addComponent<BoxCollider>();
    c->size = size;
    c->isTrigger = trigger;
    return o;
  }
  ContactLog* log(Object* o) {
    auto* l = o->getComponent<ContactLog>();
    return l ? l : o->addComponent<ContactLog>();
  }
  void seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 50 + 0.5); ++i) world.runFrame(0.02);
  }
  static int count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }

  test::TempContent content;
  World world{content.project(), Content(content.root())};
  PhysicsModule physics{world};
};

TEST_F(PhysicsBinding, ABodyFallsOntoTheGroundAndItsObjectFollows) {
  Object* ground = box("Ground", {0, -0.5f, 0}, {20, 1, 20}, false);
  Object* crate = box("Crate", {0, 3, 0}, {1, 1, 1}, true);
  seconds(3);
  EXPECT_NEAR(crate->position().y, 0.5f, 0.05f);
  EXPECT_EQ(count(log(ground)->lines, "collisionEntered Crate"), 0);  // log added after landing
  crate->setPosition({0, 2, 0});  // moved by code: the body jumps with it
  log(ground);
  log(crate);
  seconds(1.5);
  EXPECT_NEAR(crate->position().y, 0.5f, 0.05f);
  EXPECT_EQ(count(log(ground)->lines, "collisionEntered Crate"), 1);
  EXPECT_EQ(count(log(crate)->lines, "collisionEntered Ground"), 1);
}

// A body switched off frees its place in the physics world; the next body takes it, and it is the
// newcomer's object that follows the body from then on.
TEST_F(PhysicsBinding, ABodyInTheWorldsPlaceOfOneSwitchedOffMovesItsOwnObject) {
  Object* first = box("First", {0, 10, 0}, {1, 1, 1}, true);
  seconds(0.1);
  first->getComponent<RigidBody>()->setEnabled(false);
  const Vec3 left = first->position();
  Object* second = box("Second", {5, 10, 0}, {1, 1, 1}, true);
  second->getComponent<RigidBody>()->interpolate = false;  // placed by the steps alone
  seconds(0.5);
  EXPECT_LT(second->position().y, 9.0f);  // falls
  EXPECT_NEAR(second->position().x, 5.0f, 1e-4f);
  EXPECT_TRUE(approximately(first->position(), left, 1e-6f));  // stays where it was left
}

TEST_F(PhysicsBinding, TriggerReportsReachBothSidesInOrder) {
  Object* zone = box("Zone", {0, 0, 0}, {4, 1, 4}, false, true);
  Object* crate = box("Crate", {0, 3, 0}, {1, 1, 1}, true);
  crate->getComponent<RigidBody>()->useGravity = false;
  crate->getComponent<RigidBody>()->setVelocity({0, -2, 0});
  log(zone);
  log(crate);
  seconds(4);  // falls through the zone and out below
  EXPECT_EQ(log(zone)->lines, (std::vector<std::string>{"triggerEntered Crate", "triggerLeft Crate"}));
  EXPECT_EQ(log(crate)->lines, (std::vector<std::string>{"triggerEntered Zone", "triggerLeft Zone"}));
}

struct GoneCase {
  const char* name;
  std::function<void(World&, Object* crate)> remove;
};

class LeavingWhileInside : public PhysicsBinding, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(LeavingWhileInside, IsReportedAsLeftAtOnce) {
  Object* zone = box("Zone", {0, 0, 0}, {4, 4, 4}, false, true);
  Object* crate = box("Crate", {0, 0, 0}, {1, 1, 1}, true);
  crate->getComponent<RigidBody>()->useGravity = false;
  log(zone);
  seconds(0.1);
  ASSERT_EQ(log(zone)->lines, (std::vector<std::string>{"triggerEntered Crate"}));
  GetParam().remove(world, crate);
  seconds(0.2);
  EXPECT_EQ(log(zone)->lines, (std::vector<std::string>{"triggerEntered Crate", "triggerLeft Crate"}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, LeavingWhileInside,
    ::testing::Values(GoneCase{"Deactivated", [](World&, Object* c) { c->setActive(false); }},
                      GoneCase{"Destroyed", [](World& w, Object* c) { w.destroy(c); }},
                      GoneCase{"ColliderOff", [](World&, Object* c) { c->getComponent<BoxCollider>()->setEnabled(false); }},
                      GoneCase{"BodyOff", [](World&, Object* c) { c->getComponent<RigidBody>()->setEnabled(false); }}),
    [](const auto& p) { return std::string(p.param.name); });

// The zone's handler runs first (its collider is older) and switches the crate's collider off:
// the crate's side then gets no entering from a collider no longer in the world, only its leaving.
// The zone's other reader gets both the leaving, delivered inside that handler, and the entering.
TEST_F(PhysicsBinding, AColliderSwitchedOffByTheOtherSidesHandlerGetsNoEntering) {
  Object* zone = box("Zone", {0, 0, 0}, {4, 4, 4}, false, true);
  zone->addComponent<TakesWhatEnters>();
  log(zone);
  Object* crate = box("Crate", {0, 0, 0}, {1, 1, 1}, true);
  crate->getComponent<RigidBody>()->useGravity = false;
  log(crate);
  seconds(0.1);
  EXPECT_EQ(log(crate)->lines, (std::vector<std::string>{"triggerLeft Zone"}));
  EXPECT_EQ(log(zone)->lines, (std::vector<std::string>{"triggerLeft Crate", "triggerEntered Crate"}));
  EXPECT_FALSE(crate->getComponent<BoxCollider>()->enabled());
}

TEST_F(PhysicsBinding, AChildColliderReportsToItsBodyToo) {
  Object* zone = box("Zone", {0, 0, 0}, {4, 4, 4}, false, true);
  Object* car = world.createObject("Car");
  car->setPosition({0, 10, 0});
  auto* rb = car->addComponent<RigidBody>();
  rb->useGravity = false;
  Object* bumper = box("Bumper", {0, 10, 0}, {1, 1, 1}, false);
  bumper->setParent(car);
  log(car);
  log(zone);
  car->setPosition({0, 0, 0});
  seconds(0.1);
  EXPECT_EQ(log(car)->lines, (std::vector<std::string>{"triggerEntered Zone via Bumper"}));
  EXPECT_EQ(log(zone)->lines, (std::vector<std::string>{"triggerEntered Bumper"}));
}

// Reports go only to components that read them (a handler left to the base is not sent its report
// again), so each component keeps getting what it reads, whatever its neighbours leave.
TEST_F(PhysicsBinding, EachComponentGetsTheReportsItReadsBesideOnesThatDoNot) {
  box("Ground", {0, -0.5f, 0}, {20, 1, 20}, false);
  Object* crate = box("Crate", {0, 0.6f, 0}, {1, 1, 1}, true);
  log(crate);  // reads entering, not staying
  auto* counter = crate->addComponent<StayCounter>();
  seconds(1);
  EXPECT_EQ(count(log(crate)->lines, "collisionEntered Ground"), 1);
  const int first = counter->stayed;
  EXPECT_GE(first, 40);  // nearly every step of the second
  counter->setEnabled(false);
  seconds(0.5);
  EXPECT_EQ(counter->stayed, first);  // switched off: none
  counter->setEnabled(true);
  crate->addComponent<StayCounter>();  // a newcomer reads them at once
  seconds(0.5);
  EXPECT_GE(counter->stayed - first, 20);
  EXPECT_GE(crate->getComponents<StayCounter>().back()->stayed, 20);
  EXPECT_EQ(count(log(crate)->lines, "collisionEntered Ground"), 1);
}

// A pair that has stayed in touch unread for a while (both sides leave stays to the base) is
// read from the step a reader comes on either side: on the trigger's object, on the collider's
// object, or on the object of the body the collider is a child of.
struct LateReader {
  const char* name;
  int on;  // 0 the trigger, 1 the collider, 2 the body
};

class StayingUnread : public PhysicsBinding, public ::testing::WithParamInterface<LateReader> {};

TEST_P(StayingUnread, IsReadEveryStepFromWhenAReaderComes) {
  Object* zone = box("Zone", {0, 0, 0}, {4, 4, 4}, false, true);
  Object* car = world.createObject("Car");
  car->addComponent<RigidBody>()->useGravity = false;
  Object* bumper = box("Bumper", {0, 0, 0}, {1, 1, 1}, false);
  bumper->setParent(car);
  log(zone);
  log(car);
  log(bumper);
  seconds(1);
  ASSERT_EQ(log(zone)->lines, (std::vector<std::string>{"triggerEntered Bumper"}));
  Object* sides[] = {zone, bumper, car};
  auto* counter = sides[GetParam().on]->addComponent<TriggerStayCounter>();
  seconds(0.5);
  EXPECT_GE(counter->steps, 20);
  EXPECT_EQ(counter->stayed, counter->steps);
  counter->setEnabled(false);
  seconds(0.2);
  const int before = counter->stayed;
  counter->setEnabled(true);
  seconds(0.3);
  EXPECT_EQ(counter->stayed - before, counter->steps - before);
  EXPECT_EQ(log(zone)->lines, (std::vector<std::string>{"triggerEntered Bumper"}));
}

INSTANTIATE_TEST_SUITE_P(Table, StayingUnread,
                         ::testing::Values(LateReader{"OnTheTrigger", 0}, LateReader{"OnTheCollider", 1},
                                           LateReader{"OnTheBody", 2}),
                         [](const auto& p) { return std::string(p.param.name); });

// A reader switched on by a report earlier in the same step's list gets that step's stay of a
// pair that nobody read until then.
TEST_F(PhysicsBinding, AReaderSwitchedOnByAnEarlierReportGetsThatStepsStay) {
  Object* gate = box("Gate", {10, 0, 0}, {2, 2, 2}, false, true);  // older: its reports come first
  Object* visitor = box("Visitor", {10, 10, 0}, {1, 1, 1}, true);
  visitor->getComponent<RigidBody>()->useGravity = false;
  Object* zone = box("Zone", {0, 0, 0}, {4, 4, 4}, false, true);
  Object* crate = box("Crate", {0, 0, 0}, {1, 1, 1}, true);
  crate->getComponent<RigidBody>()->useGravity = false;
  log(zone);
  log(crate);
  auto* counter = zone->addComponent<TriggerStayCounter>();
  counter->setEnabled(false);
  gate->addComponent<SwitchesOnWhenEntered>()->target = counter;
  seconds(1);
  ASSERT_EQ(counter->stayed, 0);
  visitor->setPosition({10, 0, 0});
  seconds(0.5);
  EXPECT_GE(counter->steps, 20);
  EXPECT_EQ(counter->stayed, counter->steps + 1);  // the entering step's stay came before its own step
}

TEST_F(PhysicsBinding, MaskedLayersDoNotMeet) {
  Object* zone = box("Zone", {0, 0, 0}, {4, 4, 4}, false, true);
  Object* crate = box("Crate", {0, 0, 0}, {1, 1, 1}, true);
  crate->getComponent<RigidBody>()->useGravity = false;
  physics.setLayersCollide(0, 8, false);
  crate->setLayer(8);
  log(zone);
  seconds(0.2);
  EXPECT_TRUE(log(zone)->lines.empty());
}

// Colliders that joined the physics world and are then moved or relayered by code (their own
// object, a plain parent, or a child's place on its body) are found where code put them.
struct MovedByCode {
  const char* name;
  void (*move)(Object& wall, Object& holder);
  bool onBody;               // the wall hangs under a body instead of a plain holder
  uint32_t layerMask;        // of the rays
  bool hitAtNewPlace, hitAtOldPlace;
};

class CollidersMovedByCode : public PhysicsBinding, public ::testing::WithParamInterface<MovedByCode> {};

TEST_P(CollidersMovedByCode, AreFoundWhereCodePutThem) {
  const MovedByCode& p = GetParam();
  Object* holder = world.createObject("Holder");
  if (p.onBody) {
    auto* rb = holder->addComponent<RigidBody>();
    rb->isKinematic = true;
  }
  Object* wall = box("Wall", {0, 0, 0}, {2, 2, 2}, false);
  wall->setParent(holder);
  seconds(0.1);
  p.move(*wall, *holder);
  seconds(0.04);
  RaycastFilter filter;
  filter.layerMask = p.layerMask;
  const auto hitAt = [&](float x) { return physics.raycast({x, 10, 0}, {0, -1, 0}, 20, filter).has_value(); };
  EXPECT_EQ(hitAt(10), p.hitAtNewPlace);
  EXPECT_EQ(hitAt(0), p.hitAtOldPlace);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CollidersMovedByCode,
    ::testing::Values(
        MovedByCode{"ItsObject", [](Object& w, Object&) { w.setPosition({10, 0, 0}); }, false, kAllLayers, true, false},
        MovedByCode{"ItsParent", [](Object&, Object& h) { h.setPosition({10, 0, 0}); }, false, kAllLayers, true, false},
        MovedByCode{"OnItsBody", [](Object& w, Object&) { w.setLocalPosition({10, 0, 0}); }, true, kAllLayers, true, false},
        MovedByCode{"ItsLayer", [](Object& w, Object&) { w.setLayer(8); }, false, ~(1u << 8), false, false},
        MovedByCode{"BackAgain", [](Object& w, Object&) { w.setPosition({10, 0, 0}); w.setPosition({0, 0, 0}); }, false,
                    kAllLayers, false, true},
        MovedByCode{"StepByStep", [](Object& w, Object&) {
                      for (float x : {4.0f, 7.0f, 10.0f}) {
                        w.setPosition({x, 0, 0});
                        w.world().runFrame(0.02);
                      }
                    }, false, kAllLayers, true, false}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(PhysicsBinding, MassChangeKeepsTheMotion) {
  Object* truck = box("Truck", {0, 0, 0}, {2, 2, 6}, true);
  auto* rb = truck->getComponent<RigidBody>();
  rb->useGravity = false;
  rb->mass = 3500;
  seconds(0.1);
  rb->setVelocity({0, 0, 10});
  rb->mass = 4500;
  seconds(0.1);
  EXPECT_NEAR(rb->velocity().z, 10.0f, 1e-3f);
  rb->addForce({0, 0, 4500}, ForceMode::Force);  // 1 m/s^2 for one step
  seconds(0.02);
  EXPECT_NEAR(rb->velocity().z, 10.02f, 1e-3f);
}

TEST_F(PhysicsBinding, AForceAtAPointOffTheCentreAlsoTurnsTheBody) {
  Object* crate = box("Crate", {0, 0, 0}, {1, 1, 1}, true);
  auto* rb = crate->getComponent<RigidBody>();
  rb->useGravity = false;
  rb->mass = 1;
  seconds(0.02);
  // 1 N·s at 0.5 m from the centre of a 1 kg cube (inertia 1/6 kg·m²): 1 m/s and 3 rad/s.
  rb->addForceAtPoint({0, 0, 1}, rb->worldCenterOfMass() + Vec3{0.5f, 0, 0}, ForceMode::Impulse);
  EXPECT_NEAR(rb->velocity().z, 1.0f, 1e-4f);
  EXPECT_NEAR(rb->angularVelocity().y, -3.0f, 1e-3f);
}

// At 60 fps over 50 Hz steps a drawn car must move the same distance every frame, not 0 or 2 steps.
TEST_F(PhysicsBinding, AMovingBodyIsDrawnBetweenStepsWithoutJudder) {
  Object* car = box("Car", {0, 0, 0}, {2, 1, 4}, true);
  auto* rb = car->getComponent<RigidBody>();
  rb->useGravity = false;
  world.runFrame(0.02);
  rb->setVelocity({0, 0, 10});
  for (int i = 0; i < 6; ++i) world.runFrame(1.0 / 60);  // settle into the interpolated track
  float last = car->position().z;
  for (int i = 0; i < 30; ++i) {
    world.runFrame(1.0 / 60);
    EXPECT_NEAR(car->position().z - last, 10.0f / 60, 2e-3f) << "frame " << i;
    last = car->position().z;
  }
  // The steps themselves still run from the true placement: no drift from drawing.
  EXPECT_NEAR(rb->velocity().z, 10.0f, 1e-3f);
  rb->interpolate = false;
  world.runFrame(1.0 / 60);
  world.runFrame(1.0 / 60);
  const float steps = car->position().z / (10.0f * 0.02f);
  EXPECT_NEAR(steps, std::round(steps), 1e-2f);  // a whole number of steps
}

TEST_F(PhysicsBinding, QueriesSkipTheCallersOwnColliders) {
  box("Ground", {0, -0.5f, 0}, {20, 1, 20}, false);
  Object* car = box("Car", {0, 1, 0}, {2, 1, 4}, true);
  car->getComponent<RigidBody>()->isKinematic = true;
  seconds(0.04);
  const auto own = physics.raycast({0, 3, 0}, {0, -1, 0}, 10);
  ASSERT_TRUE(own);
  EXPECT_EQ(own->object, car);
  RaycastFilter skipCar;
  skipCar.ignoreBodies = {car->getComponent<RigidBody>()};
  const auto ground = physics.raycast({0, 3, 0}, {0, -1, 0}, 10, skipCar);
  ASSERT_TRUE(ground);
  EXPECT_EQ(ground->object->name(), "Ground");
  EXPECT_NEAR(ground->point.y, 0.0f, 1e-3f);
}

// Colliders switched between steps: off before the step never joins; off and on again joins once
// (one hit, not a twin left behind when it goes off for good).
TEST_F(PhysicsBinding, CollidersSwitchedBetweenStepsJoinOnceOrNotAtAll) {
  Object* gone = box("Gone", {0, 0, 0}, {2, 2, 2}, false);
  Object* back = box("Back", {5, 0, 0}, {2, 2, 2}, false);
  gone->setActive(false);
  back->setActive(false);
  back->setActive(true);
  seconds(0.04);
  EXPECT_FALSE(physics.raycast({0, 5, 0}, {0, -1, 0}, 10));
  EXPECT_EQ(physics.raycastAll({5, 5, 0}, {0, -1, 0}, 10).size(), 1u);
  back->setActive(false);
  seconds(0.04);
  EXPECT_FALSE(physics.raycast({5, 5, 0}, {0, -1, 0}, 10));
}

}  // namespace
}  // namespace ravo
