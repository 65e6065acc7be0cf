// The job components through a real World with physics: the passenger tracker on a stop as the
// city jobs build it, the marker that the player removes by driving through, the passenger
// counter, the spinning marker and the spawner's schedule.
#include <gtest/gtest.h>

#include "flow/city_jobs.h"
#include "flow/coin_rotate.h"
#include "flow/jumlah_penumpang.h"
#include "flow/penumpang_manager.h"
#include "flow/sensor_tanda.h"
#include "flow/spawner.h"
#include "flow_test_world.h"
#include "platform/physics/collider_components.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/rigid_body.h"

namespace ravo {
namespace {

// The world has physics but no scene: the tests build their objects straight in it. `physics` is
// declared after `t` because it is built on `t.world`, and so it is also destroyed first.
class JobComponents : public ::testing::Test {
 protected:
  JobComponents() {
    t.world.addModule(&physics);
    t.world.provide<PhysicsModule>(&physics);
  }
  ~JobComponents() override {
    t.world.unloadScene();  // before the physics module goes
    t.world.removeModule(&physics);
  }

  // A weightless box body with a tag, standing where it is put.
  Object* body(const std::string& name, const std::string& tag, Vec3 at) {
    Object* o = t.world.createObject(name);
    o->setTag(tag);
    o->setPosition(at);
    o->addComponent<RigidBody>()->useGravity = false;
    // Half of this is 2 m along z, and half of a trigger() volume is 3 m, so a body put at z -20
    // ends 15 m short of a trigger at the origin.
    o->addComponent<BoxCollider>()->size = {1.8f, 1.4f, 4};
    return o;
  }
  Object* trigger(const std::string& name, Vec3 at) {
    Object* o = t.world.createObject(name);
    o->setPosition(at);
    auto* box = o->addComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {6, 4, 6};
    return o;
  }
  void frames(int n) { t.frames(n, 1.0 / 60); }

  test::FlowTestWorld t;
  PhysicsModule physics{t.world};
};

TEST_F(JobComponents, PassengersWalkWhileTheVehicleStandsAtTheStopAndStopWhereTheyAreWhenItLeaves) {
  CityPlan city;
  city.name = "Kota";
  addCityJobs(*t.world.createObject("World"), {city}, StreetGrid{});
  Object* stop = t.world.findByPath("/World/Jobs/Kota/Halte1");
  ASSERT_TRUE(stop);
  // The picks by index rest on the order in which addCityJobs adds the stop's children: child 0 is
  // the spot the car is put on, child 1 holds the passengers.
  Object* passenger = stop->child(1)->child(0);
  const Vec3 waiting = passenger->position();
  const Vec3 atStop = stop->child(0)->position() + Vec3{0, 1, 0};
  Object* car = body("Car", "Player", {0, 1, -200});
  auto* tracker = car->addComponent<PenumpangManager>();
  frames(30);
  EXPECT_FALSE(tracker->Penumpang);
  EXPECT_NEAR(distance(passenger->position(), waiting), 0, 1e-4);

  car->setPosition(atStop);
  frames(30);
  EXPECT_TRUE(tracker->Penumpang);
  EXPECT_EQ(tracker->penumpang.size(), 3u);
  const Vec3 walked = passenger->position();
  EXPECT_GT(distance(walked, waiting), 0.3f);

  car->setPosition({0, 1, -200});
  // Two frames let the tracker notice that the car has gone before the passenger's place is noted;
  // over the next 120 frames, 2 s, it may not move from there.
  frames(2);
  const Vec3 left = passenger->position();
  frames(120);
  EXPECT_FALSE(tracker->Penumpang);
  EXPECT_NEAR(distance(passenger->position(), left), 0, 1e-4);  // stopped mid-walk
  EXPECT_GT(distance(left, waiting), 0.3f);

  car->setPosition(atStop);
  frames(20);
  EXPECT_GT(distance(passenger->position(), left), 0.2f);  // walking on
}

TEST_F(JobComponents, OnlyThePlayerRemovesAMarkerItDrivesThrough) {
  Object* marker = trigger("Marker", {0, 0, 0});
  marker->addComponent<SensorTanda>();
  Object* traffic = body("Traffic", "Untagged", {0, 0, -20});
  // A frame outside first, so that the move that follows is an entry into the volume and not a
  // start inside it.
  frames(1);
  traffic->setPosition({0, 0, 0});
  frames(5);
  EXPECT_TRUE(t.world.findByPath("/Marker"));
  Object* player = body("Car", "Player", {0, 0, -20});
  frames(1);
  player->setPosition({0, 0, 1});
  frames(5);
  EXPECT_FALSE(t.world.findByPath("/Marker"));
}

TEST_F(JobComponents, ThePassengerCounterCountsPeopleEnteringItsVolume) {
  auto* counter = trigger("Seats", {0, 0, 0})->addComponent<JumlahPenumpang>();
  Object* people[] = {body("Orang1", "Flesh", {0, 0, -20}), body("Orang2", "Flesh", {0, 0, 20}),
                      body("Barang", "Untagged", {20, 0, 0})};
  frames(2);
  EXPECT_EQ(counter->counted(), 0);
  // All three land in the volume at once and stay for five frames: a count of 2 means that the
  // untagged one is passed over and that staying inside adds nothing.
  for (Object* o : people) o->setPosition({0, 0, 0});
  frames(5);
  EXPECT_EQ(counter->counted(), 2);
}

TEST_F(JobComponents, ACoinTurnsNinetyDegreesASecondAboutItsOwnUpAxis) {
  Object* coin = t.world.createObject("Coin");
  coin->setEulerAngles({0, 0, 90});  // lying on its side: its own up is the world's -x
  coin->addComponent<coinRotate>();
  frames(1);
  const Quat start = coin->rotation();
  frames(30);
  // 30 frames of 1/60 s make 0.5 s, so 45 degrees. The turn is multiplied on the right, which
  // makes it about the coin's own axis; on the left it would be about the world's up.
  const Quat turned = start * Quat::fromAxisAngle(Vec3::up(), 45);
  // q and -q are the same rotation, so the dot product may be 1 or -1.
  EXPECT_NEAR(std::fabs(dot(coin->rotation(), turned)), 1, 1e-4);
}

// Frames of changing length: each turns the coin by its own length, exactly as turning the
// object by that many degrees does, a frame of no time included.
TEST_F(JobComponents, ACoinTurnsByEachFramesOwnLength) {
  Object* coin = t.world.createObject("Coin");
  Object* twin = t.world.createObject("Twin");
  coin->setEulerAngles({0, 0, 90});
  twin->setEulerAngles({0, 0, 90});
  frames(1);
  coin->addComponent<coinRotate>();
  int turned = 0;
  for (double dt : {0.02, 0.02, 0.05, 0.05, 0.0, 0.0, 0.1, 0.02, 0.1}) {
    const Quat before = coin->rotation();
    t.frames(1, dt);
    if (coin->rotation() == before && dt > 0) continue;  // not yet started
    // The twin gets the frame length that the clock reports, as a float, so that the two rotations
    // can be compared exactly and not within a tolerance.
    twin->rotate({0, static_cast<float>(t.world.clock().deltaTime) * 90, 0});
    ++turned;
    ASSERT_EQ(coin->rotation(), twin->rotation()) << "frame of " << dt << " s, turn " << turned;
  }
  EXPECT_GE(turned, 8);
}

TEST_F(JobComponents, TheSpawnerMakesItsFirstCopyAfterThreeSecondsThenEveryFiveUntilStopped) {
  t.content.templ("Crate", R"({"name": "Crate"})");
  t.content.templ("Barrel", R"({"name": "Barrel"})");
  Object* spawnerObject = t.world.createObject("Spawner");
  spawnerObject->setPosition({4, 0, 2});
  auto* spawner = spawnerObject->addComponent<Spawner>();
  spawner->enemies = {TemplateRef{"Crate"}, TemplateRef{"Barrel"}};
  auto made = [&] { return t.world.roots().size() - 1; };
  t.frames(29, 0.1);  // 2.9 s
  EXPECT_EQ(made(), 0u);
  // 3.1 s in all: the first copy is due at 3 s, and the spare frame keeps rounding of the 0.1 s
  // steps out of the result.
  t.frames(2, 0.1);
  EXPECT_EQ(made(), 1u);
  EXPECT_NEAR(distance(t.world.roots().back()->position(), {4, 0, 2}), 0, 1e-5);
  t.frames(50, 0.1);  // 8.1 s
  EXPECT_EQ(made(), 2u);
  spawner->stopSpawn();
  // Another 20 s, in which copies would have been due at 13, 18, 23 and 28 s.
  t.frames(200, 0.1);
  EXPECT_EQ(made(), 2u);
}

TEST_F(JobComponents, ASpawnerWithNothingToSpawnSaysSoOnce) {
  t.world.createObject("Spawner")->addComponent<Spawner>();
  // 20 s go past 3, 8, 13 and 18 s, when copies would be due, yet the spawner stays the sole root.
  t.frames(200, 0.1);
  EXPECT_EQ(t.world.roots().size(), 1u);
  EXPECT_TRUE(t.logged("no templates in enemies"));
}

}  // namespace
}  // namespace ravo
