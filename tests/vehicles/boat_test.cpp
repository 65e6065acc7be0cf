// The boat: its water model's steps against their formulas, then the test boat (3 x 1.2 x 6 m
// hull, 3000 kg, 12000 N) through the engine in the test harbour: floating level with and
// without a driver, top speed, a turning circle, the rudder and wheel, the spume, the sea sensor.
#include <iostream>

#include "driving_session.h"
#include "platform/audio/audio.h"
#include "platform/packages/vehicles/vehicle_control_unit.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/particles.h"
#include "platform/render/render.h"
#include "support/log_capture.h"  // ravo_test_log
#include "vehicles/boat_controller.h"
#include "vehicles/water_surface.h"

namespace ravo::test {
namespace {

TEST(BoatSteps, TheSubmergedFractionIsThatOfTheBoundingBoxHeight) {
  struct Case { const char* what; float level, boatY, centerY, h, expected; };
  const Case cases[] = {
      {"wholly above the water", 0, 2, 0, 1.2f, 0},
      {"wholly below", 0, -2, 0, 1.2f, 1},
      {"half in", 0, 0, 0, 1.2f, 0.5f},
      {"a quarter in", 0, 0.3f, 0, 1.2f, 0.25f},
      {"the box's centre below the boat's position counts", 0, 0.3f, -0.3f, 1.2f, 0.5f},
      {"a higher water level", 5, 5.3f, 0, 1.2f, 0.25f},
      {"a flat hull has none", 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(BoatController::PercentUnderWater(c.level, c.boatY, c.centerY, c.h), c.expected, 1e-5f);
  }
}

// Each call removes a fixed fraction per axis: 10 x (1 - 0.005) = 9.95 along the boat, 10 x (1 -
// 0.08) = 9.2 sideways and 10 x (1 - 0.17) = 8.3 vertically. With the heading at 90 degrees the
// boat's forward axis lies along world x, so the same velocity that lost 8 % now loses 0.5 %.
TEST(BoatSteps, WaterDragTakesItsFractionsInTheBoatsAxesAndTheWorldVertical) {
  struct Case { const char* what; float heading; Vec3 v, w, vAfter, wAfter; };
  const Vec3 drag{0.08f, 0.17f, 0.005f}, angular{0.08f, 0.01f, 0.08f};
  const Case cases[] = {
      {"along the boat loses 0.5 %", 0, {0, 0, 10}, {}, {0, 0, 9.95f}, {}},
      {"sideways loses 8 %", 0, {10, 0, 0}, {}, {9.2f, 0, 0}, {}},
      {"vertical loses 17 %", 0, {0, -10, 0}, {}, {0, -8.3f, 0}, {}},
      {"turned 90 deg, world x is along the boat", 90, {10, 0, 0}, {}, {9.95f, 0, 0}, {}},
      {"spin loses 8 % rolling and pitching, 1 % yawing", 0, {}, {1, 1, 1}, {}, {0.92f, 0.99f, 0.92f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vec3 v = c.v, w = c.w;
    BoatController::DampInWater(v, w, Quat::fromEuler(0, c.heading, 0), drag, angular);
    EXPECT_TRUE(approximately(v, c.vAfter, 1e-4f)) << v.x << " " << v.y << " " << v.z;
    EXPECT_TRUE(approximately(w, c.wAfter, 1e-4f)) << w.x << " " << w.y << " " << w.z;
  }
}

class Boat : public DrivingSession {
 protected:
  void SetUp() override {
    start("Harbour");
    find("/Sea").setActive(false);  // out of the way unless a test wants it
  }
  BoatController& boat() { return get<BoatController>("/Boat"); }
  RigidBody& body() { return get<RigidBody>("/Boat"); }
  Object& hull() { return find("/Boat"); }
  // Euler angles run from 0 to 360, so a roll of 358 degrees has to count as 2; hence the smaller
  // of the angle and its complement.
  float tilt() {  // deg from level, pitch or roll, whichever is more
    const Vec3 e = hull().eulerAngles();
    return std::max(std::min(e.x, 360 - e.x), std::min(e.z, 360 - e.z));
  }
  void expectAllFinite() {
    for (RigidBody* b : world().findAll<RigidBody>()) {
      EXPECT_TRUE(b->object().position().isFinite());
      EXPECT_TRUE(b->object().rotation().isFinite());
      EXPECT_TRUE(b->velocity().isFinite());
    }
  }
};

TEST_F(Boat, TheHullIsMeasuredOnceFromItsMeshes) {
  frames(1);
  // 21.6 cubic metres, the volume the floating test works out its expected depth from.
  EXPECT_NEAR(boat().hullVolume(), 3 * 1.2f * 6, 1e-3f);
  EXPECT_TRUE(approximately(boat().hullSize(), {3, 1.2f, 6}, 1e-4f));
  EXPECT_TRUE(approximately(boat().hullCenter(), {0, 0, 0}, 1e-4f));
}

// Each triangle spans a tetrahedron with the origin. The three faces through corner 0 add nothing;
// the six triangles of the other three add 1/6 each, which makes 1.
TEST(BoatVolume, InwardFacingOrScaledHullsGiveTheRightVolume) {
  // Signed tetrahedra of a unit cube's faces, once facing out and once in: the same volume.
  const Vec3 p[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  const int faces[][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                          {3, 6, 2}, {3, 7, 6}, {0, 4, 7}, {0, 7, 3}, {1, 2, 6}, {1, 6, 5}};
  float out = 0, in = 0;
  for (const auto& f : faces) {
    out += BoatController::SignedVolumeOfTriangle(p[f[0]], p[f[1]], p[f[2]]);
    in += BoatController::SignedVolumeOfTriangle(p[f[0]], p[f[2]], p[f[1]]);
  }
  // The sign depends on which way the faces are wound, so the size is compared without it;
  // swapping two corners of each triangle must exactly negate the sum.
  EXPECT_NEAR(std::abs(out), 1, 1e-5f);
  EXPECT_NEAR(out, -in, 1e-5f);
}

// Volume grows with the cube of the scale, 2 x 2 x 2 = 8, so the object's scale has to enter the
// measurement and not just the mesh's own points.
TEST_F(Boat, AHullScaledByTwoHasEightTimesTheVolume) {
  Object& h = find("/Boat/Hull");
  const float one = BoatController::VolumeOfMesh(*h.getComponent<MeshRenderer>());
  h.setLocalScale({2, 2, 2});
  EXPECT_NEAR(BoatController::VolumeOfMesh(*h.getComponent<MeshRenderer>()), 8 * one, 1e-2f);
}

TEST_F(Boat, ItFloatsLevelInCalmWaterForTwoMinutesWithOrWithoutADriver) {
  // Both passes use the same boat, so the second starts from where the first came to rest.
  for (bool driver : {false, true}) {
    SCOPED_TRACE(driver ? "with a driver" : "empty");
    boat().setControlled(driver);
    float low = 1e9f, high = -1e9f, most = 0;
    for (int s = 0; s < 120; ++s) {
      seconds(1);
      low = std::min(low, hull().position().y);
      high = std::max(high, hull().position().y);
      most = std::max(most, tilt());
    }
    EXPECT_GT(low, 0.15f);  // the 0.6 m half-height hull sits about 0.33 m deep
    EXPECT_LT(high, 0.4f);
    EXPECT_LT(most, 1.0f);
    EXPECT_LT(body().velocity().length(), 0.05f);
    // 6000 / 21600 is about 0.278 of the hull. Of its 1.2 m height that is 0.33 m, which leaves
    // the centre 0.6 - 0.33 = 0.27 m above the water, inside the limits on low and high.
    EXPECT_NEAR(boat().underWater(), 2 * 3000.0f / (21.6f * 1000), 0.02f);  // own gravity and buoyancy's
    // std::min and std::max keep their first argument when the second is NaN, so low, high and
    // most would not show a broken position.
    expectAllFinite();
  }
}

TEST_F(Boat, AtFullThrottleItReachesASteadyTopSpeed) {
  input().holdAxis("Vertical", 1);
  seconds(40);
  const float at40 = body().velocity().length();
  seconds(20);
  const float at60 = body().velocity().length();
  EXPECT_GT(at60, 8.0f);
  // Less than 2 % change over the last 20 seconds counts as steady.
  EXPECT_NEAR(at60, at40, 0.02f * at60);
  EXPECT_GT(hull().forward().z, 0.99f);  // straight on
  EXPECT_TRUE(get<ParticleSystem>("/Boat/Spume").emitting);
  EXPECT_GT(get<ParticleSystem>("/Boat/Spume").particles().size(), 10u);
  EXPECT_NEAR(find("/Boat/Spume").position().y, 0, 1e-3f);  // on the water
  std::cout << "boat top speed " << at60 << " m/s\n";
  input().holdAxis("Vertical", 0);
  seconds(1);
  EXPECT_FALSE(get<ParticleSystem>("/Boat/Spume").emitting);
  expectAllFinite();
}

TEST_F(Boat, ReversingDrivesBackwards) {
  input().holdAxis("Vertical", -1);
  seconds(10);
  // Measured in the hull's own axes, where negative z is astern whatever the heading.
  EXPECT_LT(hull().inverseTransformDirection(body().velocity()).z, -3.0f);
}

TEST_F(Boat, FullThrottleAndFullSteeringTurnACircle) {
  input().holdAxis("Vertical", 1);
  seconds(20);
  input().holdAxis("Horizontal", 1);
  float turned = 0, lastHeading = hull().eulerAngles().y;
  Vec3 lo = hull().position(), hi = lo;
  double t = 0;
  // The time limit ends the loop for a boat that never gets round, and the check on turned then
  // fails.
  while (turned < 360 && t < 120) {
    frames(6);
    t += 0.1;
    const float heading = hull().eulerAngles().y;
    // Summing small differences carries the count past the wrap: from 358 to 3 adds 5. The samples
    // must stay close together, because a difference cannot show more than half a turn.
    turned += deltaAngle(lastHeading, heading);
    lastHeading = heading;
    lo = minOf(lo, hull().position());
    hi = maxOf(hi, hull().position());
  }
  EXPECT_GE(turned, 360.0f) << "a right turn all the way round";
  // The box around the path is taken from the moment the wheel is turned, so it includes the entry
  // into the circle as well as the circle.
  const float diameter = std::max(hi.x - lo.x, hi.z - lo.z);
  EXPECT_GT(diameter, 10.0f);
  EXPECT_LT(diameter, 120.0f);
  std::cout << "boat turning circle " << diameter << " m across, round in " << t << " s\n";
  expectAllFinite();
}

TEST_F(Boat, TheDrivePointMovesWithTheSteeringAndTheRudderAndWheelTurn) {
  input().holdAxis("Horizontal", 1);
  frames(3);
  const Object& propeller = find("/Boat/Propeller");
  // Steering right moves the push 1.5 m to the left of the propeller, which swings the stern left
  // and the bow right.
  EXPECT_TRUE(approximately(boat().drivePoint(), propeller.position() - propeller.right() * 1.5f, 1e-3f));
  const float blade = find("/Boat/RudderBlade").localEulerAngles().y;
  const float wheel = find("/Boat/Wheel").localEulerAngles().y;
  // Blade and wheel turn opposite ways by the same angle. The blade's -35 may be read back as 325,
  // which deltaAngle turns into -35 again.
  EXPECT_NEAR(deltaAngle(0, blade), -35, 0.01f);
  EXPECT_NEAR(deltaAngle(0, wheel), 35, 0.01f);
}

TEST_F(Boat, APropellerAboveTheWaterDrivesNothing) {
  // The hull floats with its centre about 0.27 m up, so 2 m above that keeps the propeller clear
  // of the water.
  find("/Boat/Propeller").setLocalPosition({0, 2, -3.1f});
  input().holdAxis("Vertical", 1);
  seconds(5);
  EXPECT_LT(body().velocity().length(), 0.05f);
}

TEST_F(Boat, LeavingAnUnrelatedTriggerDropsTheWaterOnlyUntilTheNextStep) {
  input().holdAxis("Vertical", 1);
  find("/Buoy").setActive(true);
  seconds(3);
  // Without water at this point, the loop would report a drop that the buoy had not caused.
  ASSERT_NE(boat().water(), nullptr);
  bool dropped = false;
  for (int i = 0; i < 60 * 30 && hull().position().z < 70; ++i) {
    frames(1);
    // Looked at after every frame, because the water is taken back at the next step and a check
    // after the loop would miss the gap.
    dropped = dropped || !boat().water();
  }
  EXPECT_TRUE(dropped) << "leaving the buoy's volume forgets the water";
  EXPECT_NE(boat().water(), nullptr) << "the water it is still in takes it back";
  seconds(2);
  EXPECT_NEAR(hull().position().y, 0.27f, 0.1f) << "afloat past the buoy";
}

TEST_F(Boat, LeavingTheWaterLeavesItToGravity) {
  // The volume reaches 2000 m from its centre: -1970 + 2000 = 30.
  find("/Water").setPosition({0, 0, -1970});  // the water's edge 30 m ahead
  seconds(1);
  ASSERT_NE(boat().water(), nullptr);
  input().holdAxis("Vertical", 1);
  for (int i = 0; i < 60 * 30 && boat().water(); ++i) frames(1);
  EXPECT_EQ(boat().water(), nullptr);
  EXPECT_GT(hull().position().z, 25.0f);
  EXPECT_LT(hull().position().z, 40.0f);
  seconds(1);
  // A free fall covers nearly 5 m in the first second, so a metre below the surface is a loose
  // bound that a floating hull still cannot meet.
  EXPECT_LT(hull().position().y, -1.0f);
}

TEST_F(Boat, TheSeaSensorEndsARunThatReachesTheOpenSea) {
  find("/Sea").setActive(true);
  find("/Sea").setPosition({0, 0, 40});
  input().holdAxis("Vertical", 1);
  for (int i = 0; i < 60 * 30 && !find("/Ui/Failed").activeSelf(); ++i) frames(1);
  EXPECT_TRUE(find("/Ui/Failed").activeSelf());
  EXPECT_FALSE(find("/Ui/ControlBoat").activeSelf());
  // Together with the next wait this brackets the delay: the scene is still the harbour 2.5 s
  // after the failure and has changed by 3.5 s.
  seconds(2.5);
  EXPECT_EQ(world().sceneName(), "Harbour");
  seconds(1);
  EXPECT_EQ(world().sceneName(), "GameMenu");
}

TEST_F(Boat, TheSeaSensorFiresOnlyForThePlayer) {
  hull().setTag("Untagged");
  find("/Sea").setActive(true);
  find("/Sea").setPosition({0, 0, 40});
  input().holdAxis("Vertical", 1);
  seconds(12);
  // Shows that the boat did go past the sensor's position at 40, so the silence below comes from
  // the missing tag and not from falling short.
  EXPECT_GT(hull().position().z, 45.0f);
  EXPECT_FALSE(find("/Ui/Failed").activeSelf());
  EXPECT_TRUE(find("/Ui/ControlBoat").activeSelf());
}

TEST_F(Boat, ACarDrivenIntoTheWaterSinksToTheBedAndStalls) {
  LogCapture log;
  Object& car = find("/Car");
  car.setTag("Untagged");
  car.setActive(true);
  auto& unit = get<VehicleControlUnit>("/Car");
  input().holdAxis("Vertical", 1);
  frames(2);
  ASSERT_TRUE(unit.controlled()) << "still above the water";
  seconds(6);
  EXPECT_LT(car.position().y, -10.0f) << "no buoyancy: down on the bed";
  EXPECT_FALSE(unit.controlled());
  EXPECT_EQ(log.linesMentioning({"/Car drowned in /Water"}).size(), 1u);
  const Vec3 at = car.position();
  seconds(3);
  // The vertical axis is still held at 1, so standing still here means the engine no longer
  // answers, not that the input ended.
  EXPECT_LT(distance(car.position(), at), 0.5f) << "stalled, although the throttle is held";
  EXPECT_TRUE(boat().controlled()) << "the boat floats on, its own";
}

TEST_F(Boat, TheEngineSoundFollowsTheThrottleAndNeverDropsBelowHalfPitch) {
  seconds(1);
  auto& sound = get<AudioSource>("/Boat");  // added at start: the boat had none
  EXPECT_TRUE(sound.isPlaying());
  EXPECT_FLOAT_EQ(sound.pitch, 0.5f) << "idle in the water";
  EXPECT_NEAR(sound.volume, 0.5f, 1e-3f);
  input().holdAxis("Vertical", 1);
  seconds(5);
  EXPECT_GT(sound.pitch, 0.5f);
  EXPECT_GT(sound.volume, 1.0f);
  find("/Boat").setPosition({0, 50, 0});  // out of the water's volume
  // Long enough for the trigger exit to be noticed, while the boat falls only about 5 cm and stays
  // far above the water.
  seconds(0.1);
  EXPECT_EQ(boat().water(), nullptr);
  EXPECT_FLOAT_EQ(sound.pitch, 1.25f);
  input().holdAxis("Vertical", 0);
  seconds(0.1);
  EXPECT_FLOAT_EQ(sound.pitch, 0.5f);
}

TEST_F(Boat, WithoutHullMeshesItSaysSoAndDoesNothing) {
  LogCapture log;
  Object* bare = world().createObject("Bare");
  // Kept inactive until body and controller are both attached, so the controller does not start on
  // a half-built object.
  bare->setActive(false);
  bare->setPosition({20, 5, 0});
  auto* rb = bare->addComponent<RigidBody>();
  // With gravity off, any movement would have to come from the controller.
  rb->useGravity = false;
  bare->addComponent<BoatController>();
  bare->setActive(true);
  input().holdAxis("Vertical", 1);
  seconds(2);
  EXPECT_EQ(log.linesMentioning({"BoatController on /Bare", "no hull meshes"}).size(), 1u);
  EXPECT_TRUE(approximately(bare->position(), {20, 5, 0}, 1e-3f));
  EXPECT_EQ(rb->drag, 0.0f);  // not set up
}

}  // namespace
}  // namespace ravo::test
