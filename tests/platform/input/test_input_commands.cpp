#include <gtest/gtest.h>

#include <map>

#include "platform/input/input_commands.h"
#include "platform/input/input_fixture.h"

namespace ravo {
namespace {

class InputCommands : public test::InputWorld {
 protected:
  InputCommands() {
    addInputCommands([this](std::string name, std::string, CommandHandler h) { table[name] = std::move(h); }, world);
  }
  nlohmann::json run(const std::string& name, const CommandWords& words) { return table.at(name)(words); }
  std::map<std::string, CommandHandler> table;
};

TEST_F(InputCommands, BadWordsAreRefusedWithAMessage) {
  const std::vector<std::pair<std::string, CommandWords>> bad = {
      {"key", {"down", "Hyper"}},      {"key", {"sideways", "A"}},     {"axis", {"Nope", "1"}},
      {"axis", {"Horizontal", "lots"}}, {"tilt", {"0", "x", "0"}},     {"tilt", {"0", "1"}},
      {"pointer", {"up", "1", "2"}},   {"pointer", {"down", "1"}},     {"pointer", {"down", "1", "2", "one"}},
  };
  for (const auto& [name, words] : bad) EXPECT_THROW(run(name, words), std::runtime_error) << name << " " << words[0];
}

TEST_F(InputCommands, FeedTheInputLikeTheHost) {
  run("key", {"down", "Left", "Shift"});
  EXPECT_TRUE(input.key("Left Shift"));
  run("axis", {"Mouse", "X", "0.5"});
  frames(1);
  EXPECT_FLOAT_EQ(input.axis("Mouse X"), 0.5f);
  EXPECT_EQ(run("axis", {"Mouse", "X"}), (nlohmann::json{{"axis", "Mouse X"}, {"value", 0.5f}, {"held", true}}));
  run("axis", {"Mouse", "X", "release"});
  EXPECT_FALSE(input.isHeld("Mouse X"));
  run("tilt", {"0.5", "-0.8", "0.1"});
  EXPECT_EQ(input.deviceTilt(), Vec3(0.5f, -0.8f, 0.1f));
  run("pointer", {"down", "10", "20", "2"});
  EXPECT_THROW(run("pointer", {"down", "10", "20", "2"}), std::runtime_error);
  run("pointer", {"drag", "30", "20", "2"});
  frames(1);
  ASSERT_NE(input.touch(2), nullptr);
  EXPECT_EQ(input.touch(2)->position, Vec2(30, 20));
}

}  // namespace
}  // namespace ravo
