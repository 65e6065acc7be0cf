/*
 * Checks how a console line is cut into words and how a command table runs them, from the split
 * through the handler's JSON result or exception. The fixture registers one command, tilt, that
 * can succeed or fail in several ways, and collects error-level log messages so that a refused
 * registration can be seen.
 */
#include <gtest/gtest.h>

#include "platform/core/command_table.h"
#include "platform/core/log.h"

namespace ravo {
namespace {

using Json = nlohmann::json;

TEST(ConsoleWords, SplitOnSpacesWithJsonQuotes) {
  // The raw string passes the backslashes on to split, which decodes them: the quoted part becomes
  // one word with real quotes and a tab.
  const ConsoleArgs a = ConsoleArgs::split(R"(wait log "tick \"2\"\tnow" 1.5)");
  ASSERT_EQ(a.count(), 4u);
  EXPECT_EQ(a[2], "tick \"2\"\tnow");
  EXPECT_EQ(a[3], "1.5");
  EXPECT_EQ(a.arguments(), (CommandWords{"log", "tick \"2\"\tnow", "1.5"}));
  const ConsoleArgs b = ConsoleArgs::split("set /A:B.offset [1, 2,  3]");
  // Returns the text from word 2 on as typed, double space included, so a JSON value needs no
  // quoting.
  EXPECT_EQ(b.restFrom(2), "[1, 2,  3]");
  EXPECT_THROW(ConsoleArgs::split(R"(log "unterminated)"), ConsoleError);
  EXPECT_THROW(ConsoleArgs::split(R"(log "bad \q escape")"), ConsoleError);
}

class Commands : public ::testing::Test {
 protected:
  Commands() {
    sink = addLogSink([this](LogLevel level, std::string_view text) {
      if (level == LogLevel::Error) errors.emplace_back(text);
    });
    table.add("tilt", "tilt X Y Z", [](const ConsoleArgs& a) -> Json {
      // The count includes the command's own name, so three numbers make 4. An empty message
      // leaves just the usage line as the error text.
      if (a.count() != 4) throw UsageError(a.count() < 4 ? "" : "too many numbers");
      if (a[1] == "up") throw ConsoleError("no tilt sensor");
      return a.arguments();
    });
  }
  // The sink captures this, so it must be removed before the fixture goes, or later log calls
  // would reach a dead object.
  ~Commands() override { removeLogSink(sink); }
  Json run(const std::string& line) { return table.run(ConsoleArgs::split(line)); }

  CommandTable table;
  std::vector<std::string> errors;
  int sink = 0;
};

TEST_F(Commands, ASecondCommandOfOneNameIsRefusedWithAMessage) {
  EXPECT_FALSE(table.add("tilt", "tilt ANGLE", [](const ConsoleArgs&) { return Json("the second"); }));
  EXPECT_EQ(errors, std::vector<std::string>{
                        "console command \"tilt\" is registered twice (\"tilt X Y Z\", then \"tilt ANGLE\"); the second is refused"});
  EXPECT_EQ(run("tilt 0 1 0"), (Json{"0", "1", "0"}));  // the first still answers
  EXPECT_EQ(table.usages(), (Json{{"tilt", "tilt X Y Z"}}));
  EXPECT_TRUE(table.add("tilted", "tilted", [](const ConsoleArgs&) { return Json(true); }));
  EXPECT_EQ(errors.size(), 1u);
}

// A usage error comes back with the command's usage line; any other failure as it was thrown.
TEST_F(Commands, UsageErrorsCarryTheUsageLine) {
  struct Case {
    const char* line;
    const char* text;
    const char* usage;  // "" when it is not a usage error
  };
  for (const Case& c : {Case{"tilt 0 1", "usage: tilt X Y Z", "tilt X Y Z"},
                        Case{"tilt 0 1 0 1", "too many numbers (usage: tilt X Y Z)", "tilt X Y Z"},
                        Case{"tilt up 0 0", "no tilt sensor", ""},
                        Case{"tilty 0 1 0", "unknown command \"tilty\" (try help)", ""}}) {
    try {
      run(c.line);
      ADD_FAILURE() << c.line << " was accepted";
    } catch (const ConsoleError& e) {
      EXPECT_STREQ(e.what(), c.text);
      // The catch is by reference, which keeps the thrown type, so the cast can tell a usage error
      // from a plain ConsoleError.
      const auto* usageError = dynamic_cast<const UsageError*>(&e);
      EXPECT_EQ(usageError ? usageError->usage() : "", c.usage) << c.line;
      EXPECT_EQ(usageError != nullptr, *c.usage != '\0') << c.line;
    }
  }
}

}  // namespace
}  // namespace ravo
