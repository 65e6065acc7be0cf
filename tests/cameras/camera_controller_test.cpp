// The vehicle camera's controller in a whole session: views switched by buttons and key C, the
// mirror shown only in the driver's seat reached by cycling, and the driver's-seat view.
#include <string>

#include "cameras/camera_controller.h"
#include "driving_session.h"

namespace ravo::test {
namespace {

using Mode = CameraController::Mode;

// Drops the height, so a camera raised above its target is measured by its horizontal distance
// alone.
float flatDistance(Vec3 a, Vec3 b) { return distance(Vec3{a.x, 0, a.z}, Vec3{b.x, 0, b.z}); }

class ControllerTest : public DrivingSession {
 protected:
  void SetUp() override {
    start("Flat", "Tombol");
    frames(2);
  }
  CameraController& camera() { return get<CameraController>("/Camera"); }
  bool mirrorShown() { return find("/Camera/Mirror").activeSelf(); }
  bool looksShown() { return find("/Camera/Looks").activeSelf(); }
  // Takes either "key C" or the name of a registered operation, which is looked up by name and
  // called on the camera. The key is released before the next press, so several key presses in a
  // row each count anew.
  void press(const std::string& what) {
    if (what == "key C") {
      input().keyDown("C");
      frames(1);
      input().keyUp("C");
      return;
    }
    camera().type().operation(what)->call(&camera());
    frames(1);
  }
};

TEST_F(ControllerTest, ButtonsAndKeyCSwitchViewsAndOnlyCyclingTouchesTheMirror) {
  EXPECT_EQ(camera().activeMode(), Mode::Follow);
  EXPECT_FALSE(mirrorShown());
  EXPECT_FALSE(looksShown());
  struct Step {
    const char* press;
    Mode view;
    bool mirror;
  };
  // The steps build on one another: each starts from the view and mirror the last one left.
  // Cycling runs Follow, Orbit, Supir and back to Follow; it turns the mirror on when it reaches
  // Supir and off when it moves on. CameraFollow and CameraSopir leave the mirror as it was, so it
  // is still on in Follow at the third step and still off in Supir at the sixth.
  const Step steps[] = {
      {"NextCameraMode", Mode::Orbit, false}, {"NextCameraMode", Mode::Supir, true},
      {"CameraFollow", Mode::Follow, true},   {"CameraSopir", Mode::Supir, true},
      {"NextCameraMode", Mode::Follow, false}, {"CameraSopir", Mode::Supir, false},
      {"key C", Mode::Follow, false},         {"key C", Mode::Orbit, false},
      {"key C", Mode::Supir, true},
  };
  for (const Step& s : steps) {
    press(s.press);
    EXPECT_EQ(camera().activeMode(), s.view) << s.press;
    EXPECT_EQ(mirrorShown(), s.mirror) << s.press;
    EXPECT_EQ(looksShown(), s.mirror) << s.press;
  }
}

TEST_F(ControllerTest, DriverSeatViewCopiesTheDriverViewPoint) {
  press("CameraSopir");
  // Driving and steering keep the view point moving and turning, so a camera one frame behind it
  // would miss the 1e-4 tolerance.
  input().holdAxis("Vertical", 1);
  input().holdAxis("Horizontal", 1);
  seconds(2);
  const Object& eyes = find("/Car/DriverView");
  EXPECT_LT(distance(find("/Camera").position(), eyes.position()), 1e-4f);
  EXPECT_TRUE(approximately(find("/Camera").rotation(), eyes.rotation()));
}

TEST_F(ControllerTest, FollowsThePlayerTagWhenItMoves) {
  Object* other = world().instantiate(TemplateRef{"TestCar"}, {30, 1.2f, 0}, Quat::identity());
  ASSERT_NE(other, nullptr);
  find("/Car").setTag("Untagged");
  frames(2);
  EXPECT_EQ(camera().target(), other);
  seconds(2);
  EXPECT_LT(distance(find("/Camera").position(), other->position()), 12.0f);
}

TEST_F(ControllerTest, OnFootTheViewsKeepTheLastVehiclesSettings) {
  Object* walker = world().instantiate(TemplateRef{"Walker"}, {20, 1, 0}, Quat::identity());
  ASSERT_NE(walker, nullptr);
  find("/Car").setTag("Untagged");  // the player gets out
  walker->setTag("Player");
  seconds(3);
  EXPECT_EQ(camera().target(), walker);
  EXPECT_FLOAT_EQ(camera().Follow.distance, 8.0f);  // the car's, not the view's own 10
  EXPECT_NEAR(flatDistance(find("/Camera").position(), walker->position()), 8.0f, 0.3f);
  press("CameraSopir");
  // The walker is the target now, yet this view still sits at the driver's view point of the car
  // left behind.
  EXPECT_LT(distance(find("/Camera").position(), find("/Car/DriverView").position()), 1e-4f);
}

}  // namespace
}  // namespace ravo::test
