/*
 * Runs console lines through a command table and checks that they reach the Input service of the
 * fixture's world. A line is split into words, and the command then either returns JSON or throws
 * a runtime_error.
 */
#include <gtest/gtest.h>

#include "platform/input/input_commands.h"
#include "platform/input/input_fixture.h"

namespace ravo {
namespace {

class InputCommands : public test::InputWorld {
 protected:
  // The base fixture is complete by now, so the world already provides Input when the commands are
  // added.
  InputCommands() { addInputCommands(table, world); }
  nlohmann::json run(const std::string& line) { return table.run(ConsoleArgs::split(line)); }
  CommandTable table;
};

TEST_F(InputCommands, BadWordsAreRefusedWithAMessage) {
  for (const char* line : {"key down Hyper", "key sideways A", "axis Nope 1", "axis Horizontal lots", "tilt 0 x 0",
                           "tilt 0 1", "pointer up 1 2", "pointer down 1", "pointer down 1 2 one"})
    EXPECT_THROW(run(line), std::runtime_error) << line;
}

TEST_F(InputCommands, FeedTheInputLikeTheHost) {
  run("key down Left Shift");
  EXPECT_TRUE(input.key("Left Shift"));
  // Axis names may contain spaces: here the name is "Mouse X" and the value 0.5. Without a value
  // the command reports the axis instead, and a value it has set counts as held until "release".
  run("axis Mouse X 0.5");
  frames(1);
  EXPECT_FLOAT_EQ(input.axis("Mouse X"), 0.5f);
  EXPECT_EQ(run("axis Mouse X"), (nlohmann::json{{"axis", "Mouse X"}, {"value", 0.5f}, {"held", true}}));
  run("axis Mouse X release");
  EXPECT_FALSE(input.isHeld("Mouse X"));
  run("tilt 0.5 -0.8 0.1");
  EXPECT_EQ(input.deviceTilt(), Vec3(0.5f, -0.8f, 0.1f));
  run("pointer down 10 20 2");
  // Pointer 2 is already down, so a second press is refused.
  EXPECT_THROW(run("pointer down 10 20 2"), std::runtime_error);
  run("pointer drag 30 20 2");
  frames(1);
  ASSERT_NE(input.touch(2), nullptr);
  EXPECT_EQ(input.touch(2)->position, Vec2(30, 20));
}

}  // namespace
}  // namespace ravo
