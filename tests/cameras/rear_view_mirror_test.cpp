// The rear-view mirror on the vehicle camera's "Spion" object, headless through a whole session:
// drawn (and its picture shown) only in the driver's-seat view, placed in the vehicle looking
// back whichever way the driver's head turns, moving with the "Player" tag, and a scene without
// the mirror or its camera said so in the log.
#include <string>

#include "cameras/camera_controller.h"
#include "cameras/rear_view_mirror.h"
#include "driving_session.h"
#include "support/log_capture.h"

namespace ravo::test {
namespace {

using Mode = CameraController::Mode;

class MirrorTest : public DrivingSession {
 protected:
  void SetUp() override { start("Flat", "Tombol"); }
  CameraController& camera() { return get<CameraController>("/Camera"); }
  RearViewMirror& mirror() { return get<RearViewMirror>("/Camera/Mirror"); }
  void press(const char* operation) {
    camera().type().operation(operation)->call(&camera());
    frames(1);
  }
  void toDriversSeat() {
    frames(2);
    press("NextCameraMode");
    press("NextCameraMode");
    ASSERT_EQ(camera().activeMode(), Mode::Supir);
  }
  // Where the mirror stands in a vehicle whose driver's eye is at `eye` (vehicle frame).
  Vec3 mirrorPlace(const Object& vehicle, Vec3 eye) {
    return vehicle.transformPoint({0, eye.y + mirror().above, eye.z + mirror().ahead});
  }
  // Degrees between the mirror's view and straight back along the vehicle.
  float offBack(const Object& vehicle) {
    const float c = dot(find("/Camera/Mirror").forward(), vehicle.forward() * -1.0f);
    return std::acos(std::clamp(c, -1.0f, 1.0f)) * 57.29578f;
  }
};

TEST_F(MirrorTest, DrawsAndShowsItsPictureOnlyInTheDriversSeat) {
  frames(2);
  struct Step {
    const char* press;
    Mode view;
    bool spion;    // the "Spion" object, as the vehicle camera shows and hides it
    bool drawing;  // the mirror's camera, texture and picture
  };
  const Step steps[] = {
      {"", Mode::Follow, false, false},
      {"NextCameraMode", Mode::Orbit, false, false},
      {"NextCameraMode", Mode::Supir, true, true},
      {"CameraFollow", Mode::Follow, true, false},  // still "shown", but no mirror over the chase view
      {"CameraSopir", Mode::Supir, true, true},
      {"NextCameraMode", Mode::Follow, false, false},
      {"CameraSopir", Mode::Supir, false, false},   // the buttons leave the mirror as it was
  };
  for (const Step& s : steps) {
    if (*s.press) press(s.press);
    SCOPED_TRACE(s.press);
    EXPECT_EQ(camera().activeMode(), s.view);
    EXPECT_EQ(find("/Camera/Mirror").activeSelf(), s.spion);
    EXPECT_EQ(mirror().drawing(), s.drawing);
    EXPECT_EQ(get<Camera>("/Camera/Mirror").isActiveAndEnabled(), s.drawing);
    EXPECT_EQ(find("/Camera/MirrorPicture").activeSelf(), s.drawing);
    EXPECT_EQ(session->renderer->stats().textures, s.drawing ? 1 : 0) << "the mirror's texture exists only while it draws";
  }
}

TEST_F(MirrorTest, SitsInTheVehicleLookingBackWhicheverWayTheDriverLooks) {
  toDriversSeat();
  input().holdAxis("Vertical", 1);
  input().holdAxis("Horizontal", 1);
  seconds(2);
  const Object& car = find("/Car");
  const Vec3 eye{-0.4f, 0.8f, 0.2f};  // the test car's DriverView
  EXPECT_TRUE(approximately(find("/Camera/Mirror").position(), mirrorPlace(car, eye), 1e-3f));
  EXPECT_NEAR(offBack(car), mirror().tilt, 0.1f);
  find("/Car/DriverView").setLocalEulerAngles({0, 50, 0});  // the driver looks left
  frames(1);
  EXPECT_NEAR(distance(find("/Camera").forward(), find("/Car/DriverView").forward()), 0, 1e-4f);
  EXPECT_TRUE(approximately(find("/Camera/Mirror").position(), mirrorPlace(car, eye), 1e-3f));
  EXPECT_NEAR(offBack(car), mirror().tilt, 0.1f) << "the mirror stays on the car, not on the head";
}

TEST_F(MirrorTest, MovesIntoTheVehicleThatBearsThePlayerTag) {
  toDriversSeat();
  Object* other = world().instantiate(TemplateRef{"TestCar"}, {30, 1.2f, 5}, Quat::fromEuler({0, 90, 0}));
  ASSERT_NE(other, nullptr);
  find("/Car").setTag("Untagged");
  frames(2);
  ASSERT_EQ(camera().target(), other);
  EXPECT_TRUE(mirror().drawing());
  EXPECT_TRUE(approximately(find("/Camera/Mirror").position(), mirrorPlace(*other, {-0.4f, 0.8f, 0.2f}), 1e-3f));
  EXPECT_NEAR(offBack(*other), mirror().tilt, 0.1f);
}

TEST_F(MirrorTest, ASceneWithoutTheMirrorSaysSoAndTheViewsStillWork) {
  world().destroy(&find("/Camera/Mirror"));
  LogCapture log;
  toDriversSeat();
  EXPECT_EQ(log.linesMentioning({"CameraController on /Camera", "no object tagged \"Spion\""}).size(), 1u);
  EXPECT_TRUE(find("/Camera/Looks").activeSelf()) << "the look buttons come with the driver's seat as before";
  press("NextCameraMode");
  EXPECT_EQ(camera().activeMode(), Mode::Follow);
  EXPECT_FALSE(find("/Camera/Looks").activeSelf());
}

TEST_F(MirrorTest, AMirrorWithoutItsVehicleCameraSaysSoAndStaysDark) {
  mirror().vehicleCamera = nullptr;
  LogCapture log;
  toDriversSeat();
  EXPECT_EQ(log.linesMentioning({"RearViewMirror on /Camera/Mirror: no vehicleCamera; the mirror stays dark"}).size(), 1u);
  EXPECT_FALSE(mirror().drawing());
  EXPECT_FALSE(find("/Camera/MirrorPicture").activeSelf());
  EXPECT_EQ(session->renderer->stats().textures, 0);
}

}  // namespace
}  // namespace ravo::test
