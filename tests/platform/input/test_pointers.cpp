/*
 * Feeds touches and mouse events to Input and checks the touches, phases and listener calls that
 * come out. Feeding only queues a change; the fixture's next frame makes it visible, so each check
 * follows a call to frames.
 */
#include <gtest/gtest.h>

#include "platform/input/input_fixture.h"

namespace ravo {
namespace {

using Pointers = test::InputWorld;

TEST_F(Pointers, TouchGoesThroughItsPhases) {
  input.setTouchScreenPresent(true);
  input.touchDown(3, {10, 20});
  frames(1);
  ASSERT_NE(input.touch(3), nullptr);
  EXPECT_EQ(input.touch(3)->phase, TouchPhase::Began);
  frames(1);
  EXPECT_EQ(input.touch(3)->phase, TouchPhase::Stationary);
  input.touchMoved(3, {15, 18});
  frames(1, 0.5f);
  EXPECT_EQ(input.touch(3)->phase, TouchPhase::Moved);
  EXPECT_EQ(input.touch(3)->deltaPosition, Vec2(5, -2));
  // Counts the time since the touch last changed: the stationary frame of 1/60 s plus this frame
  // of 0.5 s.
  EXPECT_FLOAT_EQ(input.touch(3)->deltaTime, 0.5f + 1.0f / 60);
  input.touchUp(3, {15, 18});
  frames(1);
  EXPECT_EQ(input.touch(3)->phase, TouchPhase::Ended);
  // An ended touch can be read for one frame and is then dropped.
  frames(1);
  EXPECT_EQ(input.touch(3), nullptr);
}

TEST_F(Pointers, MouseActsAsTouchZeroOnlyWithoutATouchScreen) {
  input.mouseMoved({50, 60});
  input.mouseButton(0, true);
  frames(1);
  ASSERT_EQ(input.touches().size(), 1u);
  EXPECT_EQ(input.touches()[0].id, 0);
  EXPECT_EQ(input.touches()[0].position, Vec2(50, 60));
  input.mouseButton(0, false);
  // Two frames, one to show the ended touch and one to drop it, so that none is left when the
  // touch screen is switched on.
  frames(2);
  input.setTouchScreenPresent(true);
  input.mouseButton(0, true);
  frames(1);
  EXPECT_TRUE(input.touches().empty());
  EXPECT_TRUE(input.mousePressed(0));
}

TEST_F(Pointers, ListenersHearEveryChangeInOrderEvenInsideOneFrame) {
  std::vector<PointerChange> heard;
  const int id = input.addPointerListener([&](const PointerChangeEvent& e) { heard.push_back(e.change); });
  input.touchDown(1, {0, 0});
  input.touchMoved(1, {4, 0});
  input.touchUp(1, {4, 0});
  input.touchMoved(1, {9, 9});  // not down any more: ignored
  EXPECT_TRUE(heard.empty());   // nothing before the frame latches it
  frames(1);
  EXPECT_EQ(heard, (std::vector<PointerChange>{PointerChange::Down, PointerChange::Move, PointerChange::Up}));
  input.removePointerListener(id);
  input.touchDown(1, {0, 0});
  frames(1);
  // Still the three changes from before, since the listener was removed ahead of this touch.
  EXPECT_EQ(heard.size(), 3u);
}

}  // namespace
}  // namespace ravo
