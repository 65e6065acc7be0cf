#include <gtest/gtest.h>

#include <cmath>

#include "platform/packages/vehicles/rail_track.h"
#include "platform/packages/vehicles/vehicle_controller.h"
#include "platform/physics/collider_components.h"
#include "platform/physics/rigid_body.h"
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

// A long track bent back on itself: two legs of 40 short segments, 6 m apart, joined by a
// hairpin, so a place near one leg lies far along the line from the other.
std::vector<Vec3> hairpin(float shift = 0) {
  std::vector<Vec3> line;
  for (int i = 0; i <= 40; ++i) line.push_back({shift, 0.5f, 5.0f * i});
  for (int i = 40; i >= 0; --i) line.push_back({shift + 6, 0.5f, 5.0f * i + 0.3f});
  return line;
}

void expectSameSpot(const RailTrack::Spot& got, const RailTrack::Spot& want, const std::string& where) {
  EXPECT_EQ(got.segment, want.segment) << where;
  EXPECT_EQ(got.atEnd, want.atEnd) << where;
  EXPECT_TRUE(got.position == want.position) << where;
  EXPECT_TRUE(got.tangent == want.tangent) << where;
}

// Whatever segment a search starts from, it finds what a search of the whole track finds, also
// once the track was laid anew (moved sideways, closed into a loop) after searches of the old one.
TEST(RailTrackNearest, AStartingSegmentNeverChangesTheAnswer) {
  test::PhysicsTestWorld t;
  auto* track = t.world.createObject("Track")->addComponent<RailTrack>();
  struct Layout {
    std::vector<Vec3> points;
    bool closed;
  };
  const Layout layouts[] = {{hairpin(), false}, {hairpin(-150), false}, {hairpin(), true}};
  for (const Layout& layout : layouts) {
    track->points = layout.points;
    track->closed = layout.closed;
    for (float x = -160; x <= 20; x += 3.7f)
      for (float z = -20; z <= 220; z += 4.3f) {
        const Vec3 p{x, 2, z};
        const RailTrack::Spot whole = track->nearest(p);
        for (int from = 0; from < track->segmentCount(); from += 3)
          expectSameSpot(track->nearest(p, from), whole, "at " + std::to_string(x) + " " + std::to_string(z) + " from " + std::to_string(from));
        if (::testing::Test::HasFailure()) return;
      }
  }
}

// A train put by code onto the other leg of a hairpin, far along the line from where it ran, is
// held on that leg, not pulled back sideways onto the one it left.
TEST(RailFollowerJump, ATrainPutElsewhereOnTheLineStaysThere) {
  test::PhysicsTestWorld t;
  t.flatGround();
  auto* track = t.world.createObject("Track")->addComponent<RailTrack>();
  track->points = hairpin();
  Object* train = t.world.createObject("Train");
  train->setPosition({0, 1.5f, 20});
  train->addComponent<RigidBody>()->mass = 1000;
  train->addComponent<BoxCollider>()->size = {2, 2, 6};
  train->addComponent<RailFollower>()->track = track;
  t.seconds(1, 0.02);
  ASSERT_NEAR(train->position().x, 0, 0.05f);
  train->setPosition({5.0f, train->position().y, 150});  // 1 m short of the far leg (x = 6)
  t.seconds(0.02, 0.02);
  EXPECT_NEAR(train->position().x, 6, 0.05f);
  EXPECT_NEAR(train->position().z, 150, 0.5f);
}

}  // namespace
}  // namespace ravo
