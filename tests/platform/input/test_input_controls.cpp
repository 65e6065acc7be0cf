/*
 * Loads scenes whose components drive input axes, from pressed buttons or from the tilt of the
 * device, and reads the result back from Input.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/input/input_controls.h"
#include "platform/input/input_fixture.h"

namespace ravo {
namespace {

class InputControls : public test::InputWorld {
 protected:
  // Finds the operation by name through the component's type, so the test covers the registered
  // operation and not just a C++ method. The path must lead to an object with a HoldButton.
  void call(const std::string& path, const std::string& operation) {
    Component* c = world.findByPath(path)->getComponent("HoldButton");
    c->type().operation(operation)->call(c);
  }
};

TEST_F(InputControls, HoldButtonsFeedTheAxisExactlyAndHandBack) {
  content.scene("S", R"({"objects": [
    {"name": "Left", "components": [{"type": "HoldButton", "axis": "Horizontal", "value": -1}]},
    {"name": "Right", "components": [{"type": "HoldButton", "axis": "Horizontal", "value": 0.75}]}]})");
  ASSERT_TRUE(world.loadScene("S"));
  call("/Left", "Press");
  EXPECT_FLOAT_EQ(input.axis("Horizontal"), -1.0f);
  call("/Right", "Press");
  EXPECT_FLOAT_EQ(input.axis("Horizontal"), 0.75f);
  call("/Right", "Release");  // the left one is still held
  EXPECT_FLOAT_EQ(input.axis("Horizontal"), -1.0f);
  EXPECT_TRUE(world.findByPath("/Left")->getComponent<HoldButton>()->held);
  world.findByPath("/Left")->setActive(false);  // a hidden button must not keep steering
  EXPECT_FLOAT_EQ(input.axis("Horizontal"), 0.0f);
}

TEST_F(InputControls, TiltFeedsItsAxisWithDeadZoneAndFullTilt) {
  content.scene("S", R"({"objects": [{"name": "Tilt", "components": [
    {"type": "TiltInput", "axis": "Vertical", "deadZoneDegrees": 5, "fullTiltDegrees": 25}]}]})");
  ASSERT_TRUE(world.loadScene("S"));
  // Builds the gravity vector of a device turned sideways: 0 degrees gives (0, -1, 0), and 90
  // gives about (1, 0, 0).
  auto sideways = [](float degrees) {
    return Vec3{std::sin(degrees * kDegToRad), -std::cos(degrees * kDegToRad), 0};
  };
  // Between the dead zone of 5 and full tilt at 25 the value grows evenly: 15 degrees gives (15 -
  // 5) / (25 - 5) = 0.5. Beyond 25 it stays at 1, and the sign follows the side.
  const std::vector<std::pair<float, float>> cases = {{3, 0}, {15, 0.5f}, {-15, -0.5f}, {60, 1}, {-25, -1}};
  for (const auto& [degrees, expected] : cases) {
    input.deviceTilt(sideways(degrees));
    frames(1);
    EXPECT_NEAR(input.axis("Vertical"), expected, 1e-4f) << degrees << " degrees";
  }
  // Brings the axis to a value other than 0 first, so that the final 0 shows it was let go.
  input.deviceTilt(sideways(15));
  frames(1);
  world.findByPath("/Tilt")->getComponent<TiltInput>()->setEnabled(false);
  input.deviceTilt(sideways(-60));
  frames(1);
  EXPECT_FLOAT_EQ(input.axis("Vertical"), 0.0f);  // let go when disabled, and no longer fed
}

}  // namespace
}  // namespace ravo
