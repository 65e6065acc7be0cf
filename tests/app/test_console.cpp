// The console's command table as a script sees it: usage errors, a command added twice,
// `prefs get`, and `help` over every command of a game session.
#include <gtest/gtest.h>

#include <sstream>

#include "app/console.h"
#include "app/game_setup.h"
#include "app/host_commands.h"
#include "platform/input/input_commands.h"
#include "platform/prefs/stored_preferences.h"
#include "support/temp_content.h"

namespace ravo {
namespace {

using Lines = std::vector<Json>;

// Runs `script` in `console` to its end or its first error; the JSON lines it wrote.
Lines runScript(World& world, Console& console, const std::ostringstream& out) {
  // The cap of 100 frames keeps a script that never finishes from hanging the test; the lines
  // written so far are still returned and the caller's expectations judge them.
  for (int frame = 0; frame < 100 && !console.finished(); ++frame) {
    console.pump();
    // The world advances only while the script still has work, so no extra frame runs after the
    // last command or the first error.
    if (!console.finished()) world.runFrame(1.0 / 60);
  }
  Lines lines;
  std::istringstream written(out.str());
  // Each output line is parsed by itself, so a reply spread over several lines would break every
  // test here.
  for (std::string line; std::getline(written, line);) lines.push_back(Json::parse(line));
  return lines;
}

// Keeps the order of writing, so index 0 is the earliest line of that type.
Lines ofType(const Lines& lines, const std::string& type) {
  Lines out;
  for (const Json& l : lines)
    if (l["type"] == type) out.push_back(l);
  return out;
}

// A bare world with the engine's and the input layer's commands and an in-memory store.
class ConsoleScript : public ::testing::Test {
 protected:
  // Each call builds a fresh console over the fixture's world and preferences, so what one script
  // stores is still there for the next run in the same test. `addMore` is called last, which makes
  // any name it repeats the second registration. The exit code is copied to a member because the
  // console ends with the call.
  Lines run(const std::string& script, const std::function<void(CommandTable&)>& addMore = {}) {
    std::istringstream in(script);
    std::ostringstream out;
    Console console(world, in, out);
    console.setPreferences(&prefs);
    addInputCommands(console.commands(), world);
    if (addMore) addMore(console.commands());
    const Lines lines = runScript(world, console, out);
    exitCode = console.exitCode();
    return lines;
  }

  // The world is built from `content`, so `content` must be declared first; it is then also
  // destroyed last.
  test::TempContent content;
  World world{content.project(), Content(content.root())};
  StoredPreferences prefs;
  // Stays -1 until a run has ended, a value that neither the success check (0) nor the failure
  // check (1) accepts.
  int exitCode = -1;
};

TEST_F(ConsoleScript, AUsageErrorIsReportedWithTheUsageLine) {
  struct Case {
    const char* line;
    const char* text;
    const char* usage;
  };
  // The rows cover both kinds of usage error: a wrong shape, such as `tilt 0 1` with one number
  // short, and a right shape with a bad value, such as `tilt 0 x 0`, where the text also names the
  // argument at fault.
  const Case cases[] = {
      {"frames", "wrong number of arguments (usage: frames N)", "frames N"},
      {"frames many", "the frame count must be a whole number in decimal digits from 0 to 2147483647, not many (usage: frames N)", "frames N"},
      {"find colour red", "find what? tag or type (usage: find tag NAME | find type NAME)", "find tag NAME | find type NAME"},
      {"prefs get", "bad prefs command (usage: prefs | prefs get KEY | prefs set KEY int|string VALUE)",
       "prefs | prefs get KEY | prefs set KEY int|string VALUE"},
      {"key sideways A", "usage: key down|up NAME", "key down|up NAME"},
      {"tilt 0 1", "usage: tilt X Y Z", "tilt X Y Z"},
      {"tilt 0 x 0", "Y must be a number, not \"x\" (usage: tilt X Y Z)", "tilt X Y Z"},
  };
  for (const Case& c : cases) {
    const Lines errors = ofType(run(std::string("log start\n") + c.line + "\nlog never\n"), "error");
    ASSERT_EQ(errors.size(), 1u) << c.line;
    EXPECT_EQ(errors[0]["line"], 2) << c.line;
    EXPECT_EQ(errors[0]["text"], c.text);
    EXPECT_EQ(errors[0]["usage"], c.usage);
    EXPECT_EQ(exitCode, 1) << c.line;
  }
}

TEST_F(ConsoleScript, OtherErrorsCarryNoUsageLine) {
  // These fail for reasons other than how the arguments are written: an object path that leads
  // nowhere, a well-formed tilt with nothing to receive it, and a command name that is not in the
  // table.
  for (const char* line : {"get /Nowhere", "tilt 0 1 0", "fly /A"}) {  // this world has no input
    const Lines errors = ofType(run(line), "error");
    ASSERT_EQ(errors.size(), 1u) << line;
    EXPECT_FALSE(errors[0].contains("usage")) << errors[0].dump();
  }
}

TEST_F(ConsoleScript, ACommandAddedTwiceIsRefusedAtStartUp) {
  const auto addAgain = [](CommandTable& commands) {
    // The second handler throws when called, so a replaced `frames` would turn the script's first
    // line into an error and the exit code into 1.
    commands.add("frames", "frames FOREVER", [](const ConsoleArgs&) -> Json { throw ConsoleError("the second frames ran"); });
  };
  const Lines lines = run("frames 2\nhelp\n", addAgain);
  const Lines logs = ofType(lines, "log");
  ASSERT_FALSE(logs.empty());
  // Frame 0 shows that the refusal is reported before `frames 2` has advanced the world.
  EXPECT_EQ(logs[0]["frame"], 0);
  EXPECT_EQ(logs[0]["level"], "error");
  EXPECT_EQ(logs[0]["text"],
            "console command \"frames\" is registered twice (\"frames N\", then \"frames FOREVER\"); the second is refused");
  EXPECT_EQ(exitCode, 0);  // the first `frames` ran
  const Lines replies = ofType(lines, "reply");
  ASSERT_EQ(replies.size(), 1u);
  // The table keeps the first usage text as well as the first handler.
  EXPECT_EQ(replies[0]["value"]["frames"], "frames N");
}

TEST_F(ConsoleScript, PrefsGetReadsOneEntryWithItsKind) {
  // Kota is stored first as a string and then as an int, so its second reading must show that the
  // new entry replaced the kind along with the value. Empty checks that an empty string still
  // counts as a stored entry.
  const Lines lines = run(
      "prefs set CarID int 3\n"
      "prefs get CarID\n"
      "prefs set Kota string \"tujuh kota\"\n"
      "prefs get Kota\n"
      "prefs set Kota int 7\n"
      "prefs get Kota\n"
      "prefs set Empty string \"\"\n"
      "prefs get Empty\n"
      "expect prefs:Missing null\n"
      "prefs get Missing\n");
  const Lines replies = ofType(lines, "reply");
  // Four replies for five `prefs get` lines: the last one fails, and neither `prefs set` nor a
  // passing `expect` writes a reply.
  ASSERT_EQ(replies.size(), 4u);
  EXPECT_EQ(replies[0]["value"], (Json{{"key", "CarID"}, {"kind", "int"}, {"value", 3}}));
  EXPECT_EQ(replies[1]["value"], (Json{{"key", "Kota"}, {"kind", "string"}, {"value", "tujuh kota"}}));
  EXPECT_EQ(replies[2]["value"], (Json{{"key", "Kota"}, {"kind", "int"}, {"value", 7}}));
  EXPECT_EQ(replies[3]["value"], (Json{{"key", "Empty"}, {"kind", "string"}, {"value", ""}}));
  const Lines errors = ofType(lines, "error");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0]["line"], 10);
  EXPECT_EQ(errors[0]["text"], "no stored preference \"Missing\"");
  EXPECT_EQ(exitCode, 1);
}

// The whole game's commands, registered as a host registers them: none is refused, and `help`
// lists each with a usage line that starts with its name.
TEST(SessionCommands, HelpListsEveryCommandWithItsUsage) {
  // Declared before the session so that the folders outlive it.
  const test::TempContent scratch;  // the session's data and pictures folders
  Options options;
  options.contentDir = TEST_CONTENT_DIR;
  options.dataDir = (scratch.root() / "data").string();
  options.picturesDir = (scratch.root() / "pictures").string();
  options.offline = true;
  std::string error;
  std::optional<GameSession> session = createSession(options, false, error);
  ASSERT_TRUE(session) << error;
  std::istringstream in("help\n");
  std::ostringstream out;
  Console console(*session->world, in, out);
  addSessionCommands(console, *session);
  const Lines lines = runScript(*session->world, console, out);
  // The console is declared after the session and so is destroyed before it. The listeners are
  // cleared ahead of the checks because a failing ASSERT returns from the test at once.
  session->ads->setListener({});  // they point at this console
  session->addresses->setListener({});
  session->share->setListener({});
  session->picker->setOpenListener({});
  session->prefs->setWriteListener({});
  // A name registered twice appears as an error log and not as a failed command, so the logs have
  // to be searched for it.
  for (const Json& log : ofType(lines, "log")) EXPECT_NE(log["level"], "error") << log["text"];
  const Lines replies = ofType(lines, "reply");
  ASSERT_EQ(replies.size(), 1u);
  const Json& help = replies[0]["value"];
  // These names must be present, but further commands are allowed; the loop after this one checks
  // the usage of whatever `help` returns.
  for (const char* name : {"frames", "seconds", "wait", "quit", "scene", "load", "get", "set", "call", "place", "find",
                           "tree", "engine", "quality", "stats", "hash", "expect", "prefs", "key", "axis", "tilt",
                           "pointer", "click", "rect", "gui", "pick", "screenshot", "ad", "log", "help"})
    EXPECT_TRUE(help.contains(name)) << name;
  for (const auto& [name, usage] : help.items()) EXPECT_TRUE(usage.get<std::string>().starts_with(name)) << name << ": " << usage;
}

}  // namespace
}  // namespace ravo
