// The on-screen steering wheel, turned by finger drags routed through the UI of a whole session.
#include <cmath>
#include <vector>

#include "driving_session.h"
#include "platform/ui/ui_elements.h"
#include "vehicles/setir.h"

namespace ravo::test {
namespace {

constexpr Vec2 kCentre{1080, 520};  // the test wheel's centre on the 1280x720 screen, pixels

// A point at `radius` px from the wheel centre, `clockDegrees` clockwise from straight up.
Vec2 around(float clockDegrees, float radius) {
  const float a = clockDegrees * kDegToRad;
  return kCentre + Vec2{std::sin(a), -std::cos(a)} * radius;
}

// Finger angles from `from` to `to` (clock degrees) in steps of `step`, at `radius`.
std::vector<Vec2> arc(float from, float to, float step, float radius = 100) {
  std::vector<Vec2> points;
  const int n = static_cast<int>(std::lround(std::fabs(to - from) / step));
  for (int i = 0; i <= n; ++i) points.push_back(around(from + std::copysign(step, to - from) * static_cast<float>(i), radius));
  return points;
}

class SetirTest : public DrivingSession {
 protected:
  void SetUp() override {
    start("Float");
    frames(1);
    input().setTouchScreenPresent(true);
  }
  Setir& wheel() { return get<Setir>("/Ui/Setir"); }
  float opacity() { return get<UiGroup>("/Ui/Setir").opacity.get(); }
  // The finger goes down at the first point and moves through the rest, a frame each; it stays down.
  void drag(const std::vector<Vec2>& points) {
    input().touchDown(1, points.front());
    frames(1);
    for (size_t i = 1; i < points.size(); ++i) {
      input().touchMoved(1, points[i]);
      frames(1);
    }
  }
  void lift(Vec2 at) {
    input().touchUp(1, at);
    frames(1);
  }
};

struct TurnCase {
  const char* name;
  float from, to, step;  // clock degrees of the finger
  float wheelDegrees;    // expected wheel angle
};

TEST_F(SetirTest, FingerTurnsTheWheelTheWayItCircles) {
  const TurnCase cases[] = {
      {"clockwise on the right half", 10, 170, 10, 160},
      {"clockwise on the left half", 190, 350, 10, 160},
      {"counter-clockwise on the right half", 170, 10, 10, -160},
      {"counter-clockwise on the left half", 350, 190, 10, -160},
      {"clockwise across the bottom in one quick move", 100, 200, 100, 100},
      {"counter-clockwise across the top in one quick move", 40, -60, 100, -100},
  };
  for (const TurnCase& c : cases) {
    SCOPED_TRACE(c.name);
    setField(wheel(), "wheelAngle", 0);
    drag(arc(c.from, c.to, c.step));
    EXPECT_TRUE(wheel().isPressed());
    EXPECT_NEAR(wheel().GetInput(), c.wheelDegrees / 500, 0.003);
    EXPECT_FLOAT_EQ(opacity(), 1.0f);
    lift(around(c.to, 100));
    frames(20);  // back to centre
  }
}

TEST_F(SetirTest, DeadZoneTurnsNothingButRecordsTheFingerAngle) {
  setField(wheel(), "centerDeadZoneRadius", 40);
  std::vector<Vec2> path = arc(0, 90, 30, 20);  // a quarter turn inside the dead zone
  path.push_back(around(90, 60));              // then straight out of it
  path.push_back(around(90, 100));
  drag(path);
  EXPECT_FLOAT_EQ(wheel().GetInput(), 0.0f);
}

TEST_F(SetirTest, TurnsAddUpToTheClampAndTurningBackActsAtOnce) {
  drag(arc(7.5f, 877.5f, 15));  // about 2.4 turns clockwise, crossing above and below the centre
  EXPECT_FLOAT_EQ(wheel().GetInput(), 1.0f);
  EXPECT_EQ(wheel().GetAngle(), 500);
  for (float at : {862.5f, 847.5f}) {
    input().touchMoved(1, around(at, 100));
    frames(1);
  }
  EXPECT_NEAR(wheel().GetInput(), 470.0f / 500, 0.003);
  lift(around(847.5f, 100));  // this frame already winds back 10 degrees
  frames(21);
  EXPECT_NEAR(wheel().GetInput(), 250.0f / 500, 0.003);
  EXPECT_FLOAT_EQ(opacity(), 0.5f);
}

TEST_F(SetirTest, ReleasedWheelWindsBackPerFrameAndSnapsToCentre) {
  struct Case {
    float start;
    int frames;
    float end;
  };
  const Case cases[] = {{500, 1, 490}, {500, 49, 10}, {500, 50, 0}, {7, 1, 0}, {-25, 2, -5}, {-25, 3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " after " << c.frames << " frames");
    setField(wheel(), "wheelAngle", c.start);
    frames(c.frames);
    EXPECT_FLOAT_EQ(wheel().GetInput(), c.end / 500);
  }
}

TEST_F(SetirTest, TapWithoutDragKeepsTheWheelHeld) {
  setField(wheel(), "wheelAngle", 100);
  input().touchDown(1, around(45, 100));
  frames(1);
  lift(around(45, 100));
  frames(10);
  EXPECT_TRUE(wheel().isPressed());
  EXPECT_FLOAT_EQ(wheel().GetInput(), 0.2f);
  EXPECT_FLOAT_EQ(opacity(), 1.0f);
}

TEST_F(SetirTest, FollowsTheFingerAboutTheWheelAfterTheWindowGrew) {
  world().screen().width = 1920;  // the canvas now scales by 1.5: the wheel's centre is at 1620, 780
  world().screen().height = 1080;
  frames(1);
  std::vector<Vec2> path;
  for (const Vec2 p : arc(10, 170, 10)) path.push_back(Vec2{1620, 780} + (p - kCentre) * 1.5f);
  drag(path);
  EXPECT_NEAR(wheel().GetInput(), 160.0f / 500, 0.003);
}

TEST_F(SetirTest, HidingTheWheelMidDragLetsGo) {
  drag(arc(0, 90, 10));
  find("/Ui").setActive(false);  // the panel goes while the finger is down: no end of drag arrives
  input().touchUp(1, around(90, 100));
  frames(1);
  find("/Ui").setActive(true);
  frames(9);
  EXPECT_FALSE(wheel().isPressed());
  EXPECT_FLOAT_EQ(wheel().GetInput(), 0.0f);
}

TEST_F(SetirTest, GetInputKeepsThreeDecimalsWithHalvesToEven) {
  struct Case {
    float angle;
    float input;
  };
  const Case cases[] = {{250, 0.5f},    {-1, -0.002f},  {0.25f, 0},     {0.75f, 0.002f}, {1.25f, 0.002f},
                        {-1.25f, -0.002f}, {333.3f, 0.667f}, {500, 1},  {-500, -1}};
  for (const Case& c : cases) {
    setField(wheel(), "wheelAngle", c.angle);
    EXPECT_FLOAT_EQ(wheel().GetInput(), c.input) << "at " << c.angle << " degrees";
  }
}

}  // namespace
}  // namespace ravo::test
