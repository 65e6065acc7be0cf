#include <gtest/gtest.h>

#include "platform/packages/vehicles/rail_track.h"
#include "platform/packages/vehicles/vehicle_controller.h"
#include "support/physics_test_world.h"

namespace ravo {
namespace {

// A train (a bus on rails) on an L-shaped open track over flat ground.
class OnRails : public ::testing::Test {
 protected:
  void SetUp() override {
    t.content.scene("Rails", R"({"objects": [
      {"name": "Ground", "components": [{"type": "MeshCollider", "points": [[-500,0,-500],[500,0,-500],[500,0,500],[-500,0,500]],
                                         "triangles": [0,2,1,0,3,2]}]},
      {"name": "Track", "components": [{"type": "RailTrack", "points": [[0,0,0],[0,0,60],[40,0,100]]}]},
      {"name": "Train", "transform": {"position": [0, 2.0, 5]},
       "components": [{"type": "RigidBody", "mass": 12000}, {"type": "BoxCollider", "size": [2.5, 2.8, 12]},
                      {"type": "VehicleController", "tuning": {"preset": "Bus"}},
                      {"type": "RailFollower", "track": "/Track:RailTrack"}]}]})");
    ASSERT_TRUE(world.loadScene("Rails"));
    train = world.findByPath("/Train")->getComponent<VehicleController>();
  }
  void seconds(double s) { t.seconds(s, 0.02); }
  test::PhysicsTestWorld t;
  World& world = t.world;
  VehicleController* train = nullptr;
};

TEST_F(OnRails, FollowsTheTrackEvenWhenSteeredAway) {
  seconds(1);
  train->controls.throttle = 1;
  train->controls.steer = 0.3f;  // a train does not steer: the rails hold it
  seconds(15);
  const Vec3 p = world.findByPath("/Train")->position();
  const auto spot = world.findByPath("/Track")->getComponent<RailTrack>()->nearest(p);
  EXPECT_LT(distance(Vec3{p.x, 0, p.z}, Vec3{spot.position.x, 0, spot.position.z}), 0.05f);
  EXPECT_GT(p.z, 30.0f);  // it has gone along the track
}

TEST_F(OnRails, StopsAtTheEndOfAnOpenTrack) {
  seconds(1);
  train->controls.throttle = -1;  // backwards, towards the first point
  seconds(10);
  const Vec3 p = world.findByPath("/Train")->position();
  EXPECT_GT(p.z, -0.5f);
  EXPECT_NEAR(train->forwardSpeed(), 0.0f, 0.5f);
}

}  // namespace
}  // namespace ravo
