/*
 * Drives sliders, an on-screen joystick and hold buttons with simulated pointers and touches, then
 * reads back their values, knob positions and input axes. Each test loads a small canvas built
 * from JSON nodes, feeds the input, and runs frames so that the controls take it in before the
 * checks. Screen points have y growing downwards, while the offsets of a UiRect grow upwards, so a
 * finger moving up raises the knob's offset.
 */
#include "platform/ui/ui_fixture.h"

namespace ravo {
namespace {

using test::Json;

class Controls : public test::UiWorld {};

TEST_F(Controls, SliderFollowsThePointerWithinItsLimits) {
  load({test::canvas("C", {test::node("Slider", {test::at(100, 100, 200, 20), test::image(),
                                                 {{"type", "Slider"}, {"minValue", 0}, {"maxValue", 10},
                                                  {"value", 42}, {"wholeNumbers", true},
                                                  {"onValueChanged", test::list({test::ping("/Rec s")})}}})}),
        test::recorder("s")});
  auto* slider = get<Slider>("/C/Slider");
  EXPECT_FLOAT_EQ(slider->value(), 10.0f);  // the file's 42 reads back clamped
  std::vector<float> changes;
  slider->addChangeListener([&](float v) { changes.push_back(v); });
  // The slider spans x from 100 to 300, so a third of the way gives 3.3, which whole numbers round
  // to 3. The next point gives 3.4, still 3, and x = 500 is held at 10. Listeners hear changes of
  // value, not moves.
  swipe({{100 + 200 * 0.33f, 110}, {100 + 200 * 0.34f, 110}, {500, 110}});  // 3.3, 3.4 (no change), past the end
  EXPECT_EQ(changes, (std::vector<float>{3, 10}));
  // The operation bound in the scene file runs for the same two changes as the listener added in
  // code.
  EXPECT_EQ(count("ping s"), 2);
  slider->setValue(-5);
  EXPECT_FLOAT_EQ(slider->value(), 0.0f);
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.0f);
}

// The knob stands at the file's value from the first frame, follows a drag that starts on the
// knob itself, and a value set by code.
TEST_F(Controls, SliderKnobStandsAtTheValue) {
  // Value 0.5 in the range -1 to 1 is (0.5 + 1) / 2 = 0.75 of the way, which is where the knob's
  // anchor must stand.
  load({test::canvas("C", {test::node("Slider", {test::at(100, 100, 200, 20), test::image(),
                                                 {{"type", "Slider"}, {"minValue", -1}, {"maxValue", 1}, {"value", 0.5},
                                                  {"knob", "Knob:UiRect"}}},
                                      {test::node("Knob", {{{"type", "UiRect"}, {"offsetMin", {-5, 0}}, {"offsetMax", {5, 0}}},
                                                           test::image()})})})});
  auto* slider = get<Slider>("/C/Slider");
  auto knobAt = [&] { return get<UiRect>("/C/Slider/Knob")->anchorMin.x; };
  frames(1);
  EXPECT_FLOAT_EQ(knobAt(), 0.75f);
  // x = 250 is 100 + 0.75 * 200, the knob's own centre; x = 200 is half way, so the value becomes
  // 0.
  swipe({{250, 110}, {200, 110}});  // down on the knob, dragged back to the middle
  EXPECT_FLOAT_EQ(slider->value(), 0.0f);
  EXPECT_FLOAT_EQ(knobAt(), 0.5f);
  // Both anchors move together, otherwise the knob would stretch instead of keeping its width of
  // 10.
  EXPECT_FLOAT_EQ(get<UiRect>("/C/Slider/Knob")->anchorMax.x, 0.5f);
  slider->setValue(-1);
  frames(1);
  EXPECT_FLOAT_EQ(knobAt(), 0.0f);
}

TEST_F(Controls, JoystickFeedsItsAxesFromADragWithinItsRadius) {
  load({test::canvas("C", {test::node("Stick", {test::at(100, 500, 200, 200), test::image(), {{"type", "UiGroup"}},
                                                {{"type", "OnScreenJoystick"}, {"radius", 50}, {"knob", "Knob:UiRect"}}},
                                      {test::node("Knob", {{{"type", "UiRect"}}})})})});
  const Vec2 centre{200, 600};
  input.setTouchScreenPresent(true);
  input.touchDown(4, centre);
  frames(1);
  // 25 to the right of the centre, with a radius of 50, gives 25 / 50 = 0.5.
  input.touchMoved(4, centre + Vec2{25, 0});
  frames(1);
  EXPECT_FLOAT_EQ(input.axis("HorizontalJoystick"), 0.5f);
  EXPECT_FLOAT_EQ(input.axis("VerticalJoystick"), 0.0f);
  input.touchMoved(4, centre + Vec2{0, -400});  // far up the screen: limited to the radius
  frames(1);
  EXPECT_FLOAT_EQ(input.axis("HorizontalJoystick"), 0.0f);
  EXPECT_FLOAT_EQ(input.axis("VerticalJoystick"), 1.0f);
  EXPECT_EQ(get<UiRect>("/C/Stick/Knob")->offsetMin, Vec2(-50, 0));  // moved up by the radius
  get<UiGroup>("/C/Stick")->interactable = false;  // turned off mid-drag: letting go still lands
  input.touchUp(4, centre + Vec2{0, -400});
  frames(1);
  EXPECT_FLOAT_EQ(input.axis("VerticalJoystick"), 0.0f);
  // On release the knob returns to its resting offset and the axis to zero, though the group no
  // longer takes input.
  EXPECT_EQ(get<UiRect>("/C/Stick/Knob")->offsetMin, Vec2(-50, -50));
}

TEST_F(Controls, TwoFingersHoldTwoButtonsAtOnce) {
  // The button has no press handling of its own in this scene: an EventTrigger on the same object,
  // named by ".", calls Press on pointer down and Release on pointer up.
  auto holdButton = [](const std::string& name, float x, const std::string& axis, float value) {
    const Json press = {{"object", "."}, {"component", "HoldButton"}, {"operation", "Press"}};
    Json release = press;
    release["operation"] = "Release";
    return test::node(name, {test::at(x, 600, 100, 100), test::image(),
                             {{"type", "HoldButton"}, {"axis", axis}, {"value", value}},
                             {{"type", "EventTrigger"}, {"pointerDown", test::list({press})}, {"pointerUp", test::list({release})}}});
  };
  load({test::canvas("C", {holdButton("Left", 0, "Horizontal", -1), holdButton("Gas", 1100, "Vertical", 1)})});
  input.setTouchScreenPresent(true);
  // The fingers are told apart by their ids, 1 and 2, so lifting one must release just the button
  // it went down on.
  input.touchDown(1, {50, 650});
  input.touchDown(2, {1150, 650});
  frames(1);
  EXPECT_FLOAT_EQ(input.axis("Horizontal"), -1.0f);
  EXPECT_FLOAT_EQ(input.axis("Vertical"), 1.0f);
  input.touchUp(1, {50, 650});
  frames(1);
  EXPECT_FLOAT_EQ(input.axis("Horizontal"), 0.0f);
  EXPECT_FLOAT_EQ(input.axis("Vertical"), 1.0f);  // the other finger still holds the pedal
  input.touchUp(2, {1150, 650});
  frames(1);
  EXPECT_FLOAT_EQ(input.axis("Vertical"), 0.0f);
}

}  // namespace
}  // namespace ravo
