#include <gtest/gtest.h>

#include "platform/core/reflection.h"
#include "platform/input/input_fixture.h"

namespace ravo {
namespace {

// Reads one axis in its per-frame handler, as game code does.
class AxisReader : public Component {
 public:
  std::string axis = "Horizontal";
  float seen = 0;
  static void describe(TypeBuilder<AxisReader>& t) { t.field("axis", &AxisReader::axis); }

 protected:
  void onFrame() override { seen = world().service<Input>()->axis(axis); }
};

class Axes : public test::InputWorld {
 protected:
  Axes() {
    if (!typeRegistry().find("AxisReader")) typeRegistry().component<AxisReader>("AxisReader");
    reader = world.createObject("Reader")->addComponent<AxisReader>();
  }
  AxisReader* reader = nullptr;
};

TEST_F(Axes, KeyFedAxisRisesToOneAndFallsBackWithGravity) {
  input.keyDown("Right");
  frames(10);  // 1/6 s at 3 units/s
  EXPECT_NEAR(reader->seen, 0.5f, 1e-4f);
  frames(20);
  EXPECT_FLOAT_EQ(reader->seen, 1.0f);
  input.keyUp("Right");
  frames(10);
  EXPECT_NEAR(reader->seen, 0.5f, 1e-4f);
  frames(20);
  EXPECT_FLOAT_EQ(reader->seen, 0.0f);
}

TEST_F(Axes, OppositeKeySnapsThroughZero) {
  input.keyDown("D");
  frames(30);
  input.keyUp("D");
  input.keyDown("A");
  frames(1);  // from 1 straight to 0, then one step towards -1
  EXPECT_NEAR(reader->seen, -0.05f, 1e-4f);
}

TEST_F(Axes, TapInsideOneFrameStillMovesTheAxis) {
  input.keyDown("Space");
  input.keyUp("Space");
  frames(1);
  EXPECT_GT(input.axis("Jump"), 0.0f);
  EXPECT_TRUE(input.keyPressed("Space"));
  EXPECT_TRUE(input.keyReleased("Space"));
  EXPECT_FALSE(input.key("Space"));
  frames(1);
  EXPECT_FALSE(input.keyPressed("Space"));
}

// Each edge reads for the one frame after it was fed, whatever came in the frame before.
TEST_F(Axes, KeyEdgesReadForOneFrameEach) {
  struct Frame {
    std::function<void()> feed;
    bool pressed, released, held;
  };
  const std::vector<Frame> steps = {
      {[&] { input.keyDown("B"); }, true, false, true},
      {[] {}, false, false, true},
      {[&] { input.keyUp("B"); }, false, true, false},
      {[&] { input.keyDown("B"); }, true, false, true},     // pressed again while the release is read
      {[&] { input.keyUp("B"); }, false, true, false},      // released while the press is read
      {[] {}, false, false, false},
      {[&] { input.keyDown("B"); input.keyUp("B"); }, true, true, false},
      {[] {}, false, false, false},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    steps[i].feed();
    frames(1);
    EXPECT_EQ(input.keyPressed("B"), steps[i].pressed);
    EXPECT_EQ(input.keyReleased("B"), steps[i].released);
    EXPECT_EQ(input.key("B"), steps[i].held);
  }
}

TEST_F(Axes, ARedefinedAxisFollowsItsNewKeys) {
  AxisSetup keys;
  keys.name = "Horizontal";
  keys.positiveKeys = {"L"};
  keys.negativeKeys = {"J"};
  input.defineAxis(keys);
  input.keyDown("Right");
  frames(10);
  EXPECT_FLOAT_EQ(reader->seen, 0.0f);
  input.keyDown("L");
  frames(10);
  EXPECT_NEAR(reader->seen, 0.5f, 1e-4f);
}

TEST_F(Axes, LastMovedFeedWins) {
  const int screen = 0;  // any address serves as an on-screen source
  input.addTiltFeed(&screen, {});
  input.deviceTilt({0, -1, 0});  // held upright and still: inside the dead zone
  struct Step {
    const char* what;
    std::function<void()> feed;
    float expected;
  };
  const std::vector<Step> steps = {
      {"gamepad pushed", [&] { input.gamepadAxis("Left Stick X", 0.8f); }, 0.8f},
      {"resting tilt changes nothing", [&] { input.deviceTilt({0.001f, -1, 0}); }, 0.8f},
      {"on-screen control, exactly", [&] { input.setOnScreen("Horizontal", -0.3f, &screen); }, -0.3f},
      {"gamepad noise below the threshold", [&] { input.gamepadAxis("Left Stick X", 0.81f); }, -0.3f},
      {"gamepad moved", [&] { input.gamepadAxis("Left Stick X", 0.5f); }, 0.5f},
      {"tilt moved", [&] { input.deviceTilt({0.5f, -0.866f, 0}); }, 1.0f},
      {"idle gamepad back at rest", [&] { input.gamepadAxis("Left Stick X", 0.05f); }, 0.0f},
  };
  for (const Step& s : steps) {
    s.feed();
    frames(1);
    EXPECT_NEAR(reader->seen, s.expected, 1e-4f) << s.what;
  }
}

TEST_F(Axes, OverrideBeatsEveryFeedUntilReleased) {
  input.keyDown("Right");
  frames(30);
  ASSERT_TRUE(input.holdAxis("Horizontal", -0.25f));
  frames(1);
  EXPECT_FLOAT_EQ(reader->seen, -0.25f);
  input.releaseAxis("Horizontal");
  frames(1);
  EXPECT_FLOAT_EQ(reader->seen, 1.0f);
  EXPECT_FALSE(input.holdAxis("No Such Axis", 1));
}

TEST_F(Axes, MouseAxesFollowThisFramesMovement) {
  input.mouseMoved({100, 100});
  frames(1);
  input.mouseMoved({120, 90});
  input.mouseScrolled(2);
  frames(1);
  EXPECT_FLOAT_EQ(input.axis("Mouse X"), 2.0f);
  EXPECT_FLOAT_EQ(input.axis("Mouse Y"), 1.0f);  // moving up the screen is positive
  EXPECT_FLOAT_EQ(input.axis("Mouse ScrollWheel"), 2.0f);
  frames(1);
  EXPECT_FLOAT_EQ(input.axis("Mouse X"), 0.0f);
}

// Where the pointer first shows (a window opening under it) is no movement; later moves are.
TEST_F(Axes, FirstMousePositionIsNoMovement) {
  input.mouseMoved({640, 360});
  frames(1);
  EXPECT_FLOAT_EQ(input.axis("Mouse X"), 0.0f);
  EXPECT_FLOAT_EQ(input.axis("Mouse Y"), 0.0f);
  input.mouseMoved({650, 350});
  frames(1);
  EXPECT_FLOAT_EQ(input.axis("Mouse X"), 1.0f);
  EXPECT_FLOAT_EQ(input.axis("Mouse Y"), 1.0f);
}

// On a touch screen the first finger moves the pointer axes, as a phone's only pointer does;
// without one the mouse does, whatever fingers report.
TEST_F(Axes, FirstFingerMovesThePointerAxesOnATouchScreen) {
  for (const bool touchScreen : {true, false}) {
    SCOPED_TRACE(touchScreen);
    input.setTouchScreenPresent(touchScreen);
    input.touchDown(1, {100, 100});
    frames(1);
    input.touchDown(2, {500, 100});
    input.touchMoved(1, {130, 80});
    input.touchMoved(2, {400, 400});  // a second finger does not count
    frames(1);
    EXPECT_FLOAT_EQ(input.axis("Mouse X"), touchScreen ? 3.0f : 0.0f);
    EXPECT_FLOAT_EQ(input.axis("Mouse Y"), touchScreen ? 2.0f : 0.0f);
    input.touchUp(1, {130, 80});
    input.touchUp(2, {400, 400});
    frames(2);
  }
}

}  // namespace
}  // namespace ravo
