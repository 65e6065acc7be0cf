// The chase and orbit views in a whole session: behind a turning car, out of walls, turned by
// drags that do not start on the UI, zoomed by pinches, and still while the game is paused.
#include <cmath>

#include "cameras/camera_controller.h"
#include "cameras/vehicle_visuals.h"
#include "driving_session.h"
#include "platform/packages/vehicles/vehicle_controller.h"
#include "platform/physics/rigid_body.h"

namespace ravo::test {
namespace {

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

class ViewsTest : public DrivingSession {
 protected:
  CameraController& camera() { return get<CameraController>("/Camera"); }
  Object& cameraObject() { return find("/Camera"); }
  Object& car() { return find("/Car"); }
  // The angle between the car's heading and the line from the camera to the car, seen from above.
  float angleOffBehind() { return angleBetween(flat(car().position() - cameraObject().position()), flat(car().forward())); }
};

TEST_F(ViewsTest, ChaseCameraEndsBehindACarThatTurnedARightAngle) {
  start("Flat", "Tombol");
  seconds(1);
  input().holdAxis("Vertical", 0.5f);
  seconds(3);
  EXPECT_LT(angleOffBehind(), 5.0f);
  input().holdAxis("Horizontal", 1);
  for (int i = 0; i < 60 * 20 && std::fabs(deltaAngle(car().eulerAngles().y, 90)) > 2; ++i) frames(1);
  ASSERT_NEAR(deltaAngle(car().eulerAngles().y, 90), 0, 2.5f);
  input().holdAxis("Horizontal", 0);
  seconds(4);
  EXPECT_LT(angleOffBehind(), 5.0f);
  EXPECT_NEAR(flat(car().position() - cameraObject().position()).length(), 8.0f, 0.8f);  // the car's viewDistance
  EXPECT_NEAR(cameraObject().position().y, car().position().y + 3, 0.05f);                 // and viewHeight
  const Vec3 toLookAt = (car().position() + Vec3{0, 1.5f, 0} - cameraObject().position()).normalized();
  EXPECT_GT(dot(cameraObject().forward(), toLookAt), 0.99f);
}

TEST_F(ViewsTest, ChaseHeadingFollowsTravelOnlyAboveOneMetrePerSecond) {
  struct Case {
    const char* name;
    Vec3 velocity;      // m/s, world; the car faces +z
    bool headingMoves;  // away from the car's own heading
  };
  const Case cases[] = {
      {"standing", {0, 0, 0}, false},
      {"drifting sideways at 0.9 m/s", {0.9f, 0, 0}, false},
      {"reversing at 5 m/s", {0, 0, -5}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start("FloatChase");
    frames(2);
    get<RigidBody>("/Car").setVelocity(c.velocity);
    seconds(2);
    const float turned = std::fabs(deltaAngle(cameraObject().eulerAngles().y, 0));
    if (c.headingMoves) {
      EXPECT_GT(turned, 45.0f);
    } else {
      EXPECT_LT(turned, 0.5f);
    }
    TearDown();
  }
}

TEST_F(ViewsTest, OrbitCameraStopsAtAWallBetweenItAndTheCar) {
  struct Case {
    bool collisions;
    bool inFrontOfWall;
  };
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    start("Walled");
    camera().cameraCollisions = c.collisions;
    seconds(2);
    const float z = cameraObject().position().z;  // the wall's near face is at z = -4.75
    EXPECT_EQ(z > -4.75f, c.inFrontOfWall) << "collisions " << c.collisions << ", camera at z " << z;
    if (c.collisions) {
      EXPECT_GT(z, -4.75f + 0.2f);  // the near plane's sphere stays clear of it
    }
    TearDown();
  }
}

TEST_F(ViewsTest, OrbitTurnsByDragsThatDoNotStartOnTheUi) {
  struct Case {
    const char* name;
    Vec2 from, to;  // screen pixels; the wheel covers 980..1180 x 420..620
    bool turns;
  };
  const Case cases[] = {
      {"drag in open view", {300, 300}, {420, 300}, true},
      {"drag over the wheel", {1000, 450}, {1160, 450}, false},
      {"drag from the wheel out into the view", {1080, 520}, {860, 520}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start("Flat", "Tombol");
    camera().mode = CameraController::Mode::Orbit;
    frames(5);
    input().setTouchScreenPresent(true);
    const float before = cameraObject().eulerAngles().y;
    input().touchDown(1, c.from);
    frames(1);
    for (int i = 1; i <= 10; ++i) {
      input().touchMoved(1, lerp(c.from, c.to, static_cast<float>(i) / 10));
      frames(1);
    }
    input().touchUp(1, c.to);
    frames(30);
    const float turned = std::fabs(deltaAngle(before, cameraObject().eulerAngles().y));
    if (c.turns) {
      EXPECT_GT(turned, 5.0f);
    } else {
      EXPECT_LT(turned, 0.01f);
    }
    TearDown();
  }
}

TEST_F(ViewsTest, PinchAndWheelZoomTheOrbitWithinItsBounds) {
  struct Case {
    const char* name;
    float spreadFrom, spreadTo;  // px between two fingers; equal: use the mouse wheel instead
    float scroll;                // notches
    float towards;               // m: the bound the distance heads for
  };
  const Case cases[] = {{"spread", 100, 300, 0, 3}, {"pinch", 300, 100, 0, 50}, {"wheel away", 0, 0, 30, 3}, {"wheel towards", 0, 0, -30, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start("Flat", "Tombol");
    camera().mode = CameraController::Mode::Orbit;
    frames(5);
    const float start = camera().Orbit.distance;  // 8, the car's viewDistance
    if (c.scroll != 0) {
      input().mouseScrolled(c.scroll);
      frames(1);
    } else {
      input().setTouchScreenPresent(true);
      input().touchDown(1, {640 - c.spreadFrom / 2, 200});
      input().touchDown(2, {640 + c.spreadFrom / 2, 200});
      frames(1);
      for (int i = 1; i <= 60; ++i) {
        const float spread = c.spreadFrom + (c.spreadTo - c.spreadFrom) * static_cast<float>(i) / 60;
        input().touchMoved(1, {640 - spread / 2, 200});
        input().touchMoved(2, {640 + spread / 2, 200});
        frames(1);
      }
    }
    const float end = camera().Orbit.distance;
    EXPECT_LT(std::fabs(end - c.towards), std::fabs(start - c.towards) * 0.5f) << "from " << start << " to " << end;
    EXPECT_GE(end, 3.0f);
    EXPECT_LE(end, 50.0f);
    TearDown();
  }
}

TEST_F(ViewsTest, ThreeFingersNeitherTurnNorZoomTheOrbit) {
  start("Flat", "Tombol");
  camera().mode = CameraController::Mode::Orbit;
  frames(5);
  input().setTouchScreenPresent(true);
  const float heading = cameraObject().eulerAngles().y;
  for (int id = 1; id <= 3; ++id) input().touchDown(id, {200.0f * static_cast<float>(id), 300});
  frames(1);
  for (int i = 1; i <= 20; ++i) {
    for (int id = 1; id <= 3; ++id) input().touchMoved(id, {200.0f * static_cast<float>(id) * (1 + 0.02f * static_cast<float>(i)), 300});
    frames(1);
  }
  EXPECT_LT(std::fabs(deltaAngle(heading, cameraObject().eulerAngles().y)), 0.01f);
  EXPECT_FLOAT_EQ(camera().Orbit.distance, 8.0f);
}

TEST_F(ViewsTest, MouseWheelOverTheUiDoesNotZoom) {
  start("Flat", "Tombol");
  camera().mode = CameraController::Mode::Orbit;
  frames(5);
  input().mouseMoved({1080, 520});  // over the steering wheel
  input().mouseScrolled(10);
  frames(1);
  EXPECT_FLOAT_EQ(camera().Orbit.distance, 8.0f);
}

TEST_F(ViewsTest, FollowsTheCentreOfMassWhereverTheCarFaces) {
  for (const bool centreOfMass : {true, false}) {
    start("Offset");  // the car faces +x; its centre of mass is 1 m ahead of its origin
    camera().followCenterOfMass = centreOfMass;
    seconds(3);  // the orbit distance eases to the car's 8 m
    const Vec3 followed = cameraObject().position() + cameraObject().forward() * 8;
    const Vec3 expected = car().position() + (centreOfMass ? car().forward() : Vec3::zero());
    EXPECT_LT(distance(followed, expected), 0.05f) << "centre of mass " << centreOfMass;
    EXPECT_NEAR(car().forward().x, 1.0f, 0.01f);
    TearDown();
  }
}

TEST_F(ViewsTest, OrbitPitchStaysWithinItsRangeHoweverFarTheFingerGoes) {
  for (const float direction : {1.0f, -1.0f}) {
    start("Flat", "Tombol");
    camera().mode = CameraController::Mode::Orbit;
    frames(5);
    input().setTouchScreenPresent(true);
    Vec2 finger{640, 360};
    input().touchDown(1, finger);
    frames(1);
    for (int i = 0; i < 30; ++i) {
      finger.y += direction * 60;  // far off the screen and on
      input().touchMoved(1, finger);
      frames(1);
      const float pitch = deltaAngle(0, cameraObject().eulerAngles().x);
      ASSERT_GE(pitch, 2.0f - 1e-3f);
      ASSERT_LE(pitch, 80.0f + 1e-3f);
    }
    TearDown();
  }
}

TEST_F(ViewsTest, ChaseCameraHoldsStillWhileTheGameIsPaused) {
  start("Flat", "Tombol");
  input().holdAxis("Vertical", 1);
  seconds(2);
  world().clock().timeScale = 0;
  frames(1);
  const Vec3 paused = cameraObject().position();
  frames(10);
  const Vec3 p = cameraObject().position();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  EXPECT_LT(distance(p, paused), 1e-4f);
  world().clock().timeScale = 1;
  seconds(1);
  EXPECT_LT(angleOffBehind(), 5.0f);
}

TEST_F(ViewsTest, SteeringWheelModelTurnsAgainstTheSteeringAngle) {
  start("Flat", "Tombol");
  seconds(1);
  input().holdAxis("Horizontal", 1);
  seconds(1);
  const auto& vehicle = get<VehicleController>("/Car");
  ASSERT_GT(vehicle.steeringAngle(), 1.0f);
  const float share = vehicle.steeringAngle() / vehicle.maxSteeringAngle();
  const float z = deltaAngle(0, find("/Car/SteeringWheel").localEulerAngles().z);
  EXPECT_NEAR(deltaAngle(-210 * share, z), 0, 0.5f);  // 420 degrees lock to lock, opposite sign
  input().holdAxis("Horizontal", 0);
  seconds(2);  // straight again, the wheel at rest
  Object& wheel = find("/Car/SteeringWheel");
  EXPECT_NEAR(deltaAngle(0, wheel.localEulerAngles().z), 0, 0.5f);
  wheel.setLocalEulerAngles({10, 0, 50});  // turned by something else while the steering rests
  frames(1);
  EXPECT_NEAR(deltaAngle(0, wheel.localEulerAngles().z), 0, 0.5f);  // put back to the steering's
  EXPECT_NEAR(deltaAngle(10, wheel.localEulerAngles().x), 0, 0.5f);  // its tilt kept
}

}  // namespace
}  // namespace ravo::test
