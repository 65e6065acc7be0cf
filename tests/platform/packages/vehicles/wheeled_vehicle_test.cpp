// The wheeled vehicle drives like a car: speeds, distances, radii and standing still.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "platform/packages/vehicles/wheeled_vehicle.h"

namespace ravo {
namespace {

// At this step a call such as run(1.0f) makes 50 physics steps.
constexpr float kStep = 0.02f;        // s
constexpr float kKmh = 1.0f / 3.6f;   // m/s per km/h

// Prints a measured figure next to the test result, for tuning reviews.
void note(const char* what, float value) {
  std::printf("    %s: %.4f\n", what, static_cast<double>(value));
  ::testing::Test::RecordProperty(what, std::to_string(value));
}

// A vehicle on a large flat road (or a slope rising along +z, in percent).
struct Road {
  // Declared first so that it is destroyed last: the vehicle goes before the controls it reads and
  // before the world it drives in.
  PhysicsWorld world;
  BodyId body;
  VehicleControls controls;  // the record the vehicle reads at each step
  std::unique_ptr<WheeledVehicle> vehicle;

  explicit Road(const VehicleTuning& tuning, float slopePercent = 0.0f) {
    // A mesh: Bullet's rays are not reliable against boxes kilometres wide.
    ColliderSettings ground;
    // The ground collider belongs to no body, so a query that hits the road reports an invalid
    // body id.
    ground.shape = ColliderShape::TriangleMesh;
    ground.points = {{-5000, 0, -5000}, {5000, 0, -5000}, {5000, 0, 5000}, {-5000, 0, 5000}};
    // Both triangles are wound so that their normals point up: (p2 - p0) x (p1 - p0) lies along
    // +y.
    ground.indices = {0, 2, 1, 0, 3, 2};
    // A slope of 15 percent is atan(0.15), about 8.5 degrees. The angle is negative because a
    // positive turn about the right axis would lower the +z end.
    Quat tilt = Quat::fromAxisAngle(Vec3::right(), -std::atan(slopePercent / 100.0f) * kRadToDeg);
    ground.pose.rotation = tilt;
    ground.friction = 1.0f;
    world.createCollider(ground);
    // Just above the road with the suspension unloaded.
    float lift = tuning.wheelRadius + tuning.suspensionRestLength - tuning.wheels[0].position.y + 0.02f;
    // The lift is turned with the slope, so the chassis starts parallel to the road and each wheel
    // has the same small gap. Its forward axis points uphill.
    body = createChassis(world, tuning, {tilt.rotate({0, lift, 0}), tilt});
    vehicle = std::make_unique<WheeledVehicle>(world, body, tuning, controls);
  }

  Vec3 position() const { return world.pose(body).position; }
  // Signed: negative while rolling or driving backwards.
  float speed() const { return vehicle->forwardSpeed(); }

  // Rounds to whole steps, so 0.1 s gives 5 steps even if the float division lands just below 5.
  // The callback runs before each step: controls it sets apply to that step, while what it
  // measures is the result of the step before.
  void run(float seconds, const std::function<void()>& eachStep = {}) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kStep)); i < n; ++i) {
      if (eachStep) eachStep();
      world.step(kStep);
    }
  }

  // Throttle that holds a speed (m/s) without braking.
  void cruise(float target) { controls.throttle = std::clamp((target - speed()) * 0.5f, 0.0f, 1.0f); }

  // Sets the velocity directly along the chassis's own forward axis, so a test starts at an exact
  // speed without depending on the engine or the gears.
  void launchAt(float speed) {
    run(1.0f);  // settle on the springs first
    world.setVelocity(body, world.pose(body).rotation.forward() * speed);
  }

  // Metres to a stop from the current speed with the brake fully on.
  float brakingDistance() {
    Vec3 start = position();
    // The order is steer, throttle, brake, handbrake. The brake stays on after the function
    // returns.
    controls = {0, 0, 1, 0};
    // The cap of 1000 steps is 20 s. A vehicle that never stops ends the loop there with a long
    // distance, which fails the caller's upper bound instead of hanging the test.
    for (int i = 0; i < 1000 && speed() > 0.05f; ++i) world.step(kStep);
    return distance(start, position());
  }
};

TEST(WheeledVehicle, CarAcceleratesThroughTheGears) {
  Road road(VehicleTuning::car());
  road.run(1.0f);
  road.controls.throttle = 1.0f;
  float timeTo100 = 0.0f;
  road.run(20.0f, [&] {
    // Adds up the steps spent below 100 km/h. If the car never gets there the sum reaches about 20
    // s and fails the upper limit of 14 s.
    if (road.speed() < 100 * kKmh) timeTo100 += kStep;
  });
  note("car 0-100 km/h s", timeTo100);
  EXPECT_GT(timeTo100, 6.0f);
  EXPECT_LT(timeTo100, 14.0f);
  // Third gear or higher with the engine above its down-shift speed shows that the gearbox shifted
  // up without ending in a gear too high for the road speed.
  EXPECT_GE(road.vehicle->gear(), 3);
  EXPECT_GT(road.vehicle->engineRpm(), road.vehicle->tuning().downShiftRpm);
  // Straight ahead: it did not wander sideways.
  EXPECT_LT(std::fabs(road.position().x), 0.5f);
}

TEST(WheeledVehicle, CarTopSpeedIsPlausible) {
  Road road(VehicleTuning::car());
  road.run(1.0f);
  road.controls.throttle = 1.0f;
  road.run(70.0f);  // about 4 km
  float top = road.speed() / kKmh;
  note("car top speed km/h", top);
  EXPECT_GT(top, 150.0f);
  EXPECT_LT(top, 220.0f);
}

TEST(WheeledVehicle, CarBrakesFrom100InAbout40Metres) {
  Road road(VehicleTuning::car());
  road.launchAt(100 * kKmh);
  float metres = road.brakingDistance();
  note("car braking 100-0 m", metres);
  // The band is 34 to 46 m. Stopping from 27.8 m/s in 40 m means a mean deceleration of about 27.8
  // * 27.8 / 80 = 9.6 m/s2.
  EXPECT_GT(metres, 40.0f * 0.85f);
  EXPECT_LT(metres, 40.0f * 1.15f);
  EXPECT_LT(std::fabs(road.position().x), 0.3f);  // in a straight line
}

TEST(WheeledVehicle, NegativeThrottleReverses) {
  Road road(VehicleTuning::car());
  road.run(1.0f);
  // Negative throttle alone must select reverse from a standstill; there is no separate gear
  // control.
  road.controls.throttle = -1.0f;
  road.run(4.0f);
  note("car reverse speed after 4 s km/h", road.speed() / kKmh);
  EXPECT_EQ(road.vehicle->gear(), -1);
  EXPECT_LT(road.speed(), -3.0f);
  EXPECT_LT(road.position().z, -5.0f);
  // Forward throttle while rolling back brakes first, then drives forward.
  road.controls.throttle = 1.0f;
  // Five seconds must cover both stopping the backward roll and pulling away forwards.
  road.run(5.0f);
  EXPECT_GT(road.speed(), 3.0f);
  EXPECT_GE(road.vehicle->gear(), 1);
}

TEST(WheeledVehicle, FullLockTurnsRightInAPlausibleCircle) {
  Road road(VehicleTuning::car());
  road.run(1.0f);
  road.controls.steer = 1.0f;
  // The throttle is proportional to the missing speed, 0.5 at 1 m/s too slow, so the car settles
  // somewhat below 3 m/s, where the throttle balances the drag of the turn.
  road.run(8.0f, [&] { road.cruise(3.0f); });  // settle into the circle
  // Average the path over one full lap for its centre and radius.
  std::vector<Vec3> path;
  road.run(12.0f, [&] {
    road.cruise(3.0f);
    path.push_back(road.position());
  });
  Vec3 centre;
  // The mean of the sampled points stands for the centre, which holds only while the samples are
  // spread evenly round the circle.
  for (const Vec3& p : path) centre += p / static_cast<float>(path.size());
  float radius = 0.0f, spread = 0.0f;
  // Height is left out so that movement on the springs does not count towards the radius.
  for (const Vec3& p : path) radius += distance({p.x, 0, p.z}, {centre.x, 0, centre.z}) / static_cast<float>(path.size());
  // Needs the finished mean radius, hence a second pass: spread is the largest departure of a
  // single sample from it.
  for (const Vec3& p : path) spread = std::max(spread, std::fabs(distance({p.x, 0, p.z}, {centre.x, 0, centre.z}) - radius));
  note("car turning radius m", radius);
  EXPECT_GT(radius, 5.0f);
  EXPECT_LT(radius, 7.0f);
  EXPECT_LT(spread, 0.5f);  // a steady circle
  EXPECT_NEAR(road.vehicle->steeringAngle(), road.vehicle->maxSteeringAngle(), 0.5f);
  EXPECT_GT(road.vehicle->steeringAngle(), 0.0f);
  // Right turn from heading +z: the first steps bend towards +x.
  EXPECT_GT(road.world.angularVelocity(road.body).y, 0.0f);
}

TEST(WheeledVehicle, StaysUprightInASlalomAt60) {
  Road road(VehicleTuning::car());
  road.launchAt(60 * kKmh);
  // The extremes start at values that the first samples replace: 1 is the highest possible up.y,
  // and 1000 m/s is far above the car's speed.
  float time = 0.0f, lowestUp = 1.0f, fastest = 0.0f, slowest = 1000.0f;
  road.run(15.0f, [&] {
    time += kStep;
    // The sign of the sine makes a square wave: full right for 1.25 s, then full left for 1.25 s.
    road.controls.steer = std::sin(2.0f * kPi * time / 2.5f) > 0 ? 1.0f : -1.0f;
    road.cruise(60 * kKmh);
    // The y of the up axis is the cosine of the angle between the chassis and the vertical, so
    // pitch counts as well as roll. The limit of 15 degrees corresponds to about 0.966.
    lowestUp = std::min(lowestUp, road.world.pose(road.body).rotation.up().y);
    fastest = std::max(fastest, road.speed());
    slowest = std::min(slowest, road.speed());
  });
  note("slalom lowest up.y", lowestUp);
  note("slalom slowest km/h", slowest / kKmh);
  EXPECT_GT(lowestUp, std::cos(15.0f * kDegToRad));  // never leaned over more than 15 degrees
  // Less lock at speed: about half of the standing lock at 60 km/h.
  EXPECT_LT(road.vehicle->maxSteeringAngle(), 0.7f * road.vehicle->tuning().maxSteerDegrees);
  // The limit depends on speed, so the angle is compared with the limit for the current speed,
  // with a small margin for rounding.
  EXPECT_LE(std::fabs(road.vehicle->steeringAngle()), road.vehicle->maxSteeringAngle() + 1e-3f);
  EXPECT_GT(slowest, 40 * kKmh);
  for (const WheelState& wheel : road.vehicle->wheels()) EXPECT_TRUE(wheel.onGround);
}

TEST(WheeledVehicle, DisabledBrakesToRestAndStaysPut) {
  Road road(VehicleTuning::car());
  road.launchAt(50 * kKmh);
  road.vehicle->setEnabled(false);
  // Full steer and full throttle: if either got through, the car would not come to rest. They stay
  // set, so the car pulls away once it is enabled again.
  road.controls = {1, 1, 0, 0};  // ignored while disabled
  road.run(5.0f);
  EXPECT_NEAR(road.speed(), 0.0f, 0.01f);
  EXPECT_TRUE(road.vehicle->isHeld());
  Vec3 stopped = road.position();
  road.run(10.0f);
  note("disabled drift over 10 s m", distance(stopped, road.position()));
  EXPECT_LT(distance(stopped, road.position()), 0.005f);
  road.vehicle->setEnabled(true);
  road.run(2.0f);
  EXPECT_GT(road.speed(), 1.0f);  // the controls apply again
}

TEST(WheeledVehicle, HandbrakeHoldsOnA15PercentSlopeForAMinute) {
  for (float heading : {0.0f, 180.0f}) {  // facing up and down the slope
    Road road(VehicleTuning::car(), 15.0f);
    // Multiplying the yaw on the right turns the car about its own up axis, not the world's, so at
    // 180 degrees the wheels still lie flat along the slope.
    road.world.setPose(road.body, {road.position(), road.world.pose(road.body).rotation *
                                                        Quat::fromAxisAngle(Vec3::up(), heading)});
    road.controls.handbrake = 1.0f;
    // Time to settle on the springs and for the hold to take effect; only creep after this counts.
    road.run(3.0f);
    Vec3 parked = road.position();
    road.run(60.0f);
    note(heading == 0.0f ? "slope creep facing up m" : "slope creep facing down m", distance(parked, road.position()));
    EXPECT_LT(distance(parked, road.position()), 0.05f);
    EXPECT_TRUE(road.vehicle->isHeld());
  }
}

TEST(WheeledVehicle, WithoutBrakesItRollsDownTheSlope) {
  Road road(VehicleTuning::car(), 15.0f);
  road.run(4.0f);
  // The car faces uphill, so rolling down shows as a negative speed.
  EXPECT_LT(road.speed(), -2.0f);
  EXPECT_FALSE(road.vehicle->isHeld());
}

// The parameter is a function that returns a tuning, so the tuning is built when the test runs and
// not when the suite is registered.
class AtRest : public ::testing::TestWithParam<VehicleTuning (*)()> {};

TEST_P(AtRest, OnFlatGroundNothingMoves) {
  Road road(GetParam()());
  road.run(1.5f);
  // A sleeping body would report no motion whatever the suspension did, so the velocity check
  // below means something only while the body is awake.
  ASSERT_FALSE(road.world.isSleeping(road.body));
  EXPECT_LT(road.world.velocity(road.body).length(), 0.01f);  // standing on its springs reports no motion
  road.run(1.5f);
  // Taken after 3 s in all, so the drop onto the springs is not counted as drift.
  Pose start = road.world.pose(road.body);
  float furthest = 0.0f, turned = 0.0f;
  road.run(10.0f, [&] {
    Pose now = road.world.pose(road.body);
    furthest = std::max(furthest, distance(start.position, now.position));
    turned = std::max(turned, angleBetween(start.rotation, now.rotation));
  });
  note("at rest furthest m", furthest);
  note("at rest turned deg", turned);
  EXPECT_LT(furthest, 0.001f);
  EXPECT_LT(turned, 0.01f);
  EXPECT_TRUE(road.world.isSleeping(road.body));  // costs nothing while it stands
  for (const WheelState& wheel : road.vehicle->wheels()) {
    EXPECT_TRUE(wheel.onGround);
    EXPECT_GT(wheel.compression, 0.02f);  // carrying the weight, not sunk through the travel
    EXPECT_LT(wheel.compression, road.vehicle->tuning().suspensionTravel);
    EXPECT_NEAR(wheel.contactPoint.y, 0.0f, 0.01f);
  }
}

INSTANTIATE_TEST_SUITE_P(CarBusTruck, AtRest,
                         ::testing::Values(&VehicleTuning::car, &VehicleTuning::bus, &VehicleTuning::truck));

TEST(WheeledVehicle, BrakingAtAStandstillDoesNotJitter) {
  Road road(VehicleTuning::car());
  road.run(2.0f);
  road.controls.brake = 1.0f;
  // Any nudge from applying the brake happens before the reference pose is taken.
  road.run(1.0f);
  Pose start = road.world.pose(road.body);
  float furthest = 0.0f;
  road.run(5.0f, [&] { furthest = std::max(furthest, distance(start.position, road.position())); });
  EXPECT_LT(furthest, 0.001f);
}

TEST(WheeledVehicle, TeleportingAParkedVehicleParksItThere) {
  Road road(VehicleTuning::car());
  road.controls.handbrake = 1.0f;
  road.run(2.0f);
  ASSERT_TRUE(road.vehicle->isHeld());
  // Far enough that a hold still tied to the old place would show as metres of error against the 5
  // cm allowed.
  Vec3 there = road.position() + Vec3{20, 0, 5};
  road.world.setPose(road.body, {there, road.world.pose(road.body).rotation});
  road.run(2.0f);
  EXPECT_LT(distance(road.position(), there), 0.05f);
  EXPECT_TRUE(road.vehicle->isHeld());
}

TEST(WheeledVehicle, HandbrakeLocksTheRearWheels) {
  Road road(VehicleTuning::car());
  road.launchAt(40 * kKmh);
  road.controls.handbrake = 1.0f;
  // Five steps for the handbrake to take hold before the wheel rotations are sampled.
  road.run(0.1f);
  // Index 2 is a rear wheel and index 0 a front one. Both lambdas return a copy, so the stored
  // values do not change as the car moves on.
  auto rear = [&] { return road.vehicle->wheels()[2].local.rotation; };
  auto front = [&] { return road.vehicle->wheels()[0].local.rotation; };
  Quat rearBefore = rear(), frontBefore = front();
  float speedBefore = road.speed();
  road.run(0.5f);
  EXPECT_TRUE(road.vehicle->wheels()[2].locked);
  EXPECT_TRUE(approximately(rear(), rearBefore));
  EXPECT_FALSE(approximately(front(), frontBefore));
  // The locked wheels must also slow the car, by more than 1 m/s in half a second.
  EXPECT_LT(road.speed(), speedBefore - 1.0f);
}

TEST(WheeledVehicle, BusAndTruckFeelHeavierThanTheCar) {
  // Each call builds its own road and world, so no vehicle affects another's figure.
  auto speedAfter = [](const VehicleTuning& tuning, float seconds) {
    Road road(tuning);
    road.run(1.0f);
    road.controls.throttle = 1.0f;
    road.run(seconds);
    return road.speed();
  };
  auto stopping = [](const VehicleTuning& tuning) {
    Road road(tuning);
    road.launchAt(80 * kKmh);
    return road.brakingDistance();
  };
  float car = speedAfter(VehicleTuning::car(), 10.0f);
  float bus = speedAfter(VehicleTuning::bus(), 10.0f);
  float truck = speedAfter(VehicleTuning::truck(), 10.0f);
  note("speed after 10 s car km/h", car / kKmh);
  note("speed after 10 s bus km/h", bus / kKmh);
  note("speed after 10 s truck km/h", truck / kKmh);
  // The limits are ratios to the car's result, so retuning the car also moves what is expected of
  // the bus and the truck.
  EXPECT_LT(bus, car * 0.75f);
  EXPECT_LT(truck, car * 0.85f);
  EXPECT_GT(bus, 25 * kKmh);  // slow, not stuck
  float carStop = stopping(VehicleTuning::car());
  float busStop = stopping(VehicleTuning::bus());
  float truckStop = stopping(VehicleTuning::truck());
  note("braking 80-0 car m", carStop);
  note("braking 80-0 bus m", busStop);
  note("braking 80-0 truck m", truckStop);
  EXPECT_GT(busStop, carStop * 1.4f);
  EXPECT_GT(truckStop, carStop * 1.3f);
}

TEST(WheeledVehicle, CargoChangesMassButNotSpeed) {
  VehicleTuning van = VehicleTuning::truck();
  van.mass = 3500.0f;
  Road road(van);
  road.launchAt(20.0f);
  road.world.step(kStep);
  float before = road.speed();
  road.vehicle->setMass(4500.0f);
  // The velocity must be kept, not the momentum: keeping momentum would drop 20 m/s to about 20 *
  // 3500 / 4500 = 15.6 m/s.
  EXPECT_NEAR(road.speed(), before, 1e-4f);
  EXPECT_EQ(road.world.mass(road.body), 4500.0f);
  road.vehicle->setMass(3500.0f);
  EXPECT_NEAR(road.speed(), before, 1e-4f);
}

TEST(WheeledVehicle, OwnQueriesSkipTheVehicle) {
  Road road(VehicleTuning::car());
  road.run(1.0f);
  Vec3 inside = road.position();
  // The world's ray starts 2 m above the chassis and meets the car first. The same ray through the
  // vehicle must pass it and reach the road.
  auto own = road.world.raycast(inside + Vec3{0, 2, 0}, {0, -1, 0}, 10);
  ASSERT_TRUE(own);
  EXPECT_EQ(own->body, road.body);
  auto ground = road.vehicle->raycast(inside + Vec3{0, 2, 0}, {0, -1, 0}, 10);
  ASSERT_TRUE(ground);
  EXPECT_FALSE(ground->body.isValid());
  EXPECT_NEAR(ground->point.y, 0.0f, 0.01f);
  auto swept = road.vehicle->sphereCast(inside + Vec3{0, 2, 0}, 0.3f, {0, -1, 0}, 10);
  ASSERT_TRUE(swept);
  EXPECT_FALSE(swept->body.isValid());
}

// The wheels look afresh at every step: a plate laid under a parked car carries it at once,
// and once it is taken away they stand on the road again.
TEST(WheeledVehicle, WheelsMeetWhatIsLaidUnderThem) {
  Road road(VehicleTuning::car());
  road.run(1.0f);
  ColliderSettings plate;
  plate.halfExtents = {3, 0.05f, 4};
  // With a half height of 0.05 and its centre at 0.05, the plate rests on the road and its top is
  // at y 0.1, where the contacts are expected.
  plate.pose.position = {road.position().x, 0.05f, road.position().z};
  ColliderId laid = road.world.createCollider(plate);
  // Exactly one step, so a contact kept from the step before would fail the checks.
  road.run(kStep);
  for (const WheelState& wheel : road.vehicle->wheels()) {
    EXPECT_EQ(wheel.ground, laid);
    EXPECT_NEAR(wheel.contactPoint.y, 0.1f, 1e-4f);
  }
  road.world.destroyCollider(laid);
  road.run(kStep);
  for (const WheelState& wheel : road.vehicle->wheels()) {
    EXPECT_TRUE(wheel.ground.isValid());
    EXPECT_NE(wheel.ground, laid);
    EXPECT_NEAR(wheel.contactPoint.y, 0.0f, 1e-4f);
  }
}

TEST(WheeledVehicle, TwoRunsDriveBitIdentically) {
  auto drive = [] {
    Road road(VehicleTuning::car());
    float time = 0.0f;
    road.run(12.0f, [&] {
      time += kStep;
      // Weaves while driving at 0.8 throttle, then brakes fully from 8 s on, so steering, drive
      // and brakes all feed into the final pose.
      road.controls = {std::sin(time), time < 8.0f ? 0.8f : 0.0f, time < 8.0f ? 0.0f : 1.0f, 0.0f};
    });
    return road.world.pose(road.body);
  };
  Pose first = drive(), second = drive();
  // Compares bytes, so a difference in the last bit of a single float fails.
  EXPECT_EQ(std::memcmp(&first, &second, sizeof(Pose)), 0);
}

TEST(WheeledVehicle, DestroyedChassisLeavesAnInertVehicle) {
  Road road(VehicleTuning::car());
  road.run(1.0f);
  road.controls.brake = 1.0f;
  road.run(1.0f);
  // The car must be held when its body goes, so that the hold is also tested against a missing
  // body.
  ASSERT_TRUE(road.vehicle->isHeld());
  road.world.destroyBody(road.body);
  road.run(1.0f);
  EXPECT_EQ(road.vehicle->forwardSpeed(), 0.0f);
  road.vehicle.reset();  // destroying it afterwards is safe too
  // The world steps on without the vehicle, which would fail if it still called the destroyed
  // object.
  road.run(0.1f);
}

}  // namespace
}  // namespace ravo
