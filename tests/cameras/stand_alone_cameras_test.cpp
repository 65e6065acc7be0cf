// The showroom orbit, the turn camera, the map's pan and the minimap's follow, each in a running
// world fed as the host feeds it.
#include <cmath>

#include "cameras/cam_map.h"
#include "cameras/cam_rotate.h"
#include "cameras/camera_orbit_car.h"
#include "cameras/mini_map_cam_compas.h"
#include "cameras_world.h"

namespace ravo::test {
namespace {

float heading(const Object& o) { return o.localEulerAngles().y; }

// ============================================================================ CamRotate

class CamRotateTest : public CamerasWorld {
 protected:
  Object& head = make("Head");
  CamRotate& turn = *head.addComponent<CamRotate>();
  // Frames until the heading stops changing (at most 30), and the heading then.
  int framesUntilStill() {
    for (int n = 0; n < 30; ++n) {
      const float before = heading(head);
      frames();
      if (heading(head) == before) return n;
    }
    return 30;
  }
};

TEST_F(CamRotateTest, TurnsFiftyDegreesRightOverTenFramesAndBack) {
  frames();
  turn.KeKanan();
  EXPECT_NEAR(heading(head), 5, 1e-3f);  // the first step is taken in the call
  EXPECT_EQ(framesUntilStill(), 9);
  EXPECT_NEAR(deltaAngle(0, heading(head)), 50, 1e-3f);
  turn.NoKanan();
  framesUntilStill();
  EXPECT_NEAR(deltaAngle(0, heading(head)), 0, 1e-3f);
}

TEST_F(CamRotateTest, LeftTurnAndReturnMirrorTheRight) {
  frames();
  turn.KeKiri();
  framesUntilStill();
  EXPECT_NEAR(deltaAngle(0, heading(head)), -50, 1e-3f);
  turn.NoKiri();
  framesUntilStill();
  EXPECT_NEAR(deltaAngle(0, heading(head)), 0, 1e-3f);
}

TEST_F(CamRotateTest, ReturnFacingStraightAheadDoesNothing) {
  for (const bool fromLeft : {true, false}) {
    frames();
    if (fromLeft) turn.NoKiri();
    else turn.NoKanan();
    frames(12);
    EXPECT_EQ(heading(head), 0);
  }
}

TEST_F(CamRotateTest, ReturnFromTwentyDegreesStopsOnceStraightAhead) {
  head.setLocalEulerAngles({0, 20, 0});
  frames();
  turn.NoKanan();
  const int more = framesUntilStill();
  // Four steps back land within the 0..1 degree window, or the return runs all ten, to 30 left.
  const float end = deltaAngle(0, heading(head));
  if (more + 1 == 4) EXPECT_NEAR(end, 0, 1e-3f);
  else EXPECT_NEAR(end, -30, 1e-3f) << "after " << more + 1 << " steps";
}

TEST_F(CamRotateTest, QuickPressAndReleaseRunBothTurnsSideBySide) {
  frames();
  turn.KeKanan();
  frames(2);
  turn.NoKanan();  // overlapping: the two cancel frame by frame until the outward one ends
  framesUntilStill();
  EXPECT_LT(std::fabs(deltaAngle(0, heading(head))), 50.0f);
}

// ============================================================================ CameraOrbitCar

class OrbitCarTest : public CamerasWorld {
 protected:
  OrbitCarTest() {
    orbit.target_Car = &car;
    car.setPosition({2, 0.5f, 3});
  }
  float reach() const { return distance(eye.position(), car.position()); }
  Object& car = make("Car");
  Object& eye = make("Eye");
  CameraOrbitCar& orbit = *eye.addComponent<CameraOrbitCar>();
};

TEST_F(OrbitCarTest, PitchStaysBetweenMinus30And85HoweverFarThePointerMoves) {
  struct Case {
    float mouseY;  // axis held
    float pitch;   // deg reached
  };
  for (const Case c : {Case{-1, 85}, Case{1, -30}}) {
    input.holdAxis("Mouse Y", c.mouseY);
    frames(200);
    EXPECT_FLOAT_EQ(orbit.pitch(), c.pitch);
    EXPECT_NEAR(eye.eulerAngles().x, std::fmod(c.pitch + 360, 360.0f), 0.01f);
    EXPECT_NEAR(reach(), 6, 1e-3f);
    EXPECT_NEAR(eye.position().y - car.position().y, -6 * std::sin(c.pitch * kDegToRad) * -1, 1e-3f);
  }
}

TEST_F(OrbitCarTest, PointerAxesTurnByTheSpeedFactors) {
  input.holdAxis("Mouse X", 0.5f);
  frames(3);
  EXPECT_NEAR(orbit.heading(), 3 * 0.5f * 250 * 0.02f, 1e-3f);  // never wrapped
  EXPECT_NEAR(deltaAngle(0, eye.eulerAngles().y), 7.5f, 0.01f);
}

TEST_F(OrbitCarTest, RightShiftFreezesTheOrbitWhileTheCameraKeepsFollowing) {
  input.holdAxis("Mouse X", 1);
  frames(2);
  input.keyDown("Right Shift");
  frames();  // the frame it goes down still turns; from then on, none
  const float frozen = orbit.heading();
  car.setPosition({40, 0, -10});
  frames(5);
  EXPECT_EQ(orbit.heading(), frozen);
  EXPECT_NEAR(reach(), 6, 1e-3f);
  input.keyUp("Right Shift");
  frames(2);
  EXPECT_GT(orbit.heading(), frozen);
}

TEST_F(OrbitCarTest, WheelStepsOneMetreAFrameWithNoBoundAndPassesThroughTheTarget) {
  frames();
  const Vec3 before = eye.position() - car.position();
  input.holdAxis("Mouse ScrollWheel", 1);
  frames(8);
  EXPECT_FLOAT_EQ(orbit.distance, -2);
  input.releaseAxis("Mouse ScrollWheel");
  frames();
  const Vec3 after = eye.position() - car.position();
  EXPECT_LT(dot(before, after), 0);  // on the far side of the car
  EXPECT_NEAR(after.length(), 2, 1e-3f);
}

// ============================================================================ CamMap

class CamMapTest : public CamerasWorld {
 protected:
  CamMapTest() {
    map.targetPanCam = &pan;
    map.PanLimitsLeftRight = {-500, 500};
    map.PanLimitsUpDown = {-300, 300};
    input.setTouchScreenPresent(true);
    frames();
  }
  // One finger: down now, then moved by `step` pixels each frame for `count` frames.
  void drag(Vec2 from, Vec2 step, int count) {
    input.touchDown(1, from);
    frames();
    for (int i = 1; i <= count; ++i) {
      input.touchMoved(1, from + step * static_cast<float>(i));
      frames();
    }
  }
  void lift() {
    input.touchUp(1, input.touches().empty() ? Vec2{} : input.touches().front().position);
    frames();
  }
  float panX() const { return pan.localPosition().x; }
  // A canvas with a 100 px button in the screen's top left corner.
  Object& canvasWithCornerButton() {
    Object& canvas = make("Canvas");
    canvas.addComponent<Canvas>();
    Object& button = make("Close", &canvas);
    auto* rect = button.addComponent<UiRect>();
    rect->anchorMin = rect->anchorMax = {0, 1};
    rect->offsetMin = {0, -100};
    rect->offsetMax = {100, 0};
    button.addComponent<Image>();
    return canvas;
  }

  Object& rig = make("MapCamera");
  Object& pan = make("Pan", &rig);
  CamMap& map = *rig.addComponent<CamMap>();
};

TEST_F(CamMapTest, StartsLookingStraightDownWithThePanObjectHidden) {
  EXPECT_FALSE(pan.activeSelf());
  EXPECT_NEAR(dot(rig.forward(), Vec3{0, -1, 0}), 1, 1e-5f);
  EXPECT_NEAR(dot(rig.up(), Vec3{0, 0, 1}), 1, 1e-5f);  // local y pans north
}

TEST_F(CamMapTest, HundredPixelDragInOneFrameWantsMinusATenfoldAndEasesByThreeDt) {
  drag({600, 400}, {100, 0}, 1);
  const float k = dt / (dt + 0.001f);
  EXPECT_NEAR(map.accumulatedDrag().x, 100 * k, 1e-3f);
  EXPECT_NEAR(map.wantedPosition().x, -1000 * k, 1e-2f);
  EXPECT_NEAR(panX(), -1000 * k * 3 * dt, 1e-2f);
  float before = panX();
  for (int i = 0; i < 3; ++i) {  // the finger stays down without moving: each frame covers 3 dt of the rest
    frames();
    EXPECT_NEAR(panX(), before + (map.wantedPosition().x - before) * 3 * dt, 1e-2f);
    before = panX();
  }
  frames(300);
  EXPECT_FLOAT_EQ(panX(), -500);  // held at the limit
  lift();
  frames(30);
  EXPECT_FLOAT_EQ(panX(), -500);  // and stays there once the finger is up
}

TEST_F(CamMapTest, DragBackMovesOnlyOnceTheAccumulatedDragIsInsideTheLimit) {
  drag({600, 400}, {100, 0}, 1);
  frames(300);
  lift();
  ASSERT_FLOAT_EQ(panX(), -500);
  drag({600, 400}, {-20, 0}, 1);  // wanted about -750: still beyond the limit
  frames(60);
  EXPECT_FLOAT_EQ(panX(), -500);
  lift();
  drag({600, 400}, {-40, 0}, 1);  // wanted about -360: inside
  frames(60);
  EXPECT_GT(panX(), -400);
  EXPECT_NEAR(panX(), map.wantedPosition().x, 10);
}

TEST_F(CamMapTest, LocalZIsZeroAfterEveryPanStepAndVerticalDragsPanNorth) {
  pan.setLocalPosition({0, 0, 7});
  drag({600, 400}, {0, -10}, 1);  // finger up the screen
  EXPECT_EQ(pan.localPosition().z, 0);
  EXPECT_GT(map.accumulatedDrag().y, 0);
  EXPECT_LT(pan.localPosition().y, 0);  // the view moves opposite to the finger
}

TEST_F(CamMapTest, MouseDragPansLikeAFinger) {
  input.setTouchScreenPresent(false);
  input.mouseMoved({600, 400});
  frames();
  input.mouseButton(0, true);
  frames();
  input.mouseMoved({700, 400});  // "Mouse X" 10: accumulated drag 100
  frames();
  EXPECT_NEAR(map.accumulatedDrag().x, 100, 1e-3f);
  EXPECT_LT(panX(), 0);
}

TEST_F(CamMapTest, DragStartingOnAButtonDoesNotPanOnlyWhileTheUiIsAsked) {
  Object& canvas = canvasWithCornerButton();
  frames();
  map.eventSystem = &canvas;
  drag({50, 50}, {30, 0}, 3);  // leaves the button on the way
  EXPECT_TRUE(map.blockedByUi());
  EXPECT_EQ(map.accumulatedDrag().x, 0);
  EXPECT_EQ(panX(), 0);
  lift();
  map.eventSystem = nullptr;  // no event system: nothing blocks
  drag({50, 50}, {30, 0}, 1);
  EXPECT_GT(map.accumulatedDrag().x, 0);
}

TEST_F(CamMapTest, AMouseHoveringOverTheUiWithNoButtonDownBlocksNothing) {
  input.setTouchScreenPresent(false);
  Object& canvas = canvasWithCornerButton();
  map.eventSystem = &canvas;
  input.mouseMoved({50, 50});
  frames();
  EXPECT_FALSE(map.blockedByUi());
  input.mouseButton(0, true);  // pressed on the button: that drag is the button's
  frames();
  EXPECT_TRUE(map.blockedByUi());
}

// ============================================================================ MiniMapCamCompas

TEST_F(CamerasWorld, MinimapKeepsItsHeightAndTheObjectItFoundAfterTheTagMoves) {
  Object& car = make("Car");
  car.setTag("Player");
  car.setPosition({10, 2, 20});
  Object& bus = make("Bus");
  bus.setPosition({-50, 1, 5});
  Object& eye = make("Minimap");
  eye.setPosition({0, 120, 0});
  eye.setLocalEulerAngles({90, 0, 0});
  auto& follow = *eye.addComponent<MiniMapCamCompas>();
  frames();
  EXPECT_EQ(eye.position(), (Vec3{10, 120, 20}));
  car.setTag("Untagged");  // boarding hands the tag over
  bus.setTag("Player");
  car.setPosition({30, 40, -7});
  frames(3);
  EXPECT_EQ(follow.followed(), &car);
  EXPECT_EQ(eye.position(), (Vec3{30, 120, -7}));
  EXPECT_NEAR(eye.eulerAngles().x, 90, 1e-3f);  // it never turns
  EXPECT_NEAR(eye.eulerAngles().y, 0, 1e-3f);
}

}  // namespace
}  // namespace ravo::test
