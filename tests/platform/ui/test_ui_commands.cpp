/*
 * Runs the console commands `click` and `gui` against one small scene and checks the returned
 * JSON, the thrown errors and the logged pings. The fixture loads a canvas, a recorder and an
 * object drawing an immediate-mode button. A canvas button is pressed within the command itself,
 * while an immediate-mode click is queued and shows in the next frame.
 */
#include "platform/ui/ui_fixture.h"

namespace ravo {
namespace {

using test::Json;

class PauseButton : public Component {
 public:
  static void describe(TypeBuilder<PauseButton>&) {}

 protected:
  void onImmediateGui() override { world().service<ImmediateGui>()->button({0, 0, 50, 50}, "Pause Game"); }
};

class UiCommands : public test::UiWorld {
 protected:
  UiCommands() {
    // The fixture is built again for each test, and the registry may already hold the type by
    // then.
    if (!typeRegistry().find("PauseButton")) typeRegistry().component<PauseButton>("PauseButton");
    addUiCommands(table, world);
    const Json button = {{"type", "Button"}, {"onClick", test::list({test::ping("/Rec b")})}};
    // Panel comes after Covered and spans x 250 to 650, y 50 to 450, so it lies over Covered (x
    // 300 to 400) but misses Play, which ends at x 200.
    load({test::canvas("C", {test::node("Play", {test::at(100, 100, 100, 50), test::image(), button}),
                             test::node("Covered", {test::at(300, 100, 100, 50), test::image(), button}),
                             test::node("Panel", {test::at(250, 50, 400, 400), test::image()}),
                             test::node("Label", {test::at(0, 600, 100, 50), test::image()})}),
          test::recorder("b"), test::node("Pauser", {{{"type", "PauseButton"}}})});
  }
  Json run(const std::string& line) { return table.run(ConsoleArgs::split(line)); }
  CommandTable table;
};

TEST_F(UiCommands, ClickPressesAButtonThroughPointerRouting) {
  const Json result = run("click /C/Play");
  EXPECT_EQ(result["clicked"], "/C/Play");
  EXPECT_EQ(count("ping b"), 1);
}

TEST_F(UiCommands, ClickRefusesWhatItCannotPress) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/C/Covered", "/C/Panel covers it"},
      {"/C/Label", "no Button"},
      {"/C/Nothing", ""},
      {"gui:\"Resume\"", "no immediate-mode button"},
  };
  for (const auto& [what, message] : cases) {
    try {
      run("click " + what);
      ADD_FAILURE() << what << " was accepted";
    } catch (const std::runtime_error& e) {
      // The empty text for /C/Nothing is found in whatever message comes, so that case checks only
      // that the command throws.
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(count("ping b"), 0);
  world.findByPath("/C/Play")->setActive(false);
  EXPECT_THROW(run("click /C/Play"), std::runtime_error);
}

TEST_F(UiCommands, GuiListsAndClicksImmediateModeButtons) {
  const Json items = run("gui");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]["text"], "Pause Game");
  EXPECT_EQ(items[0]["kind"], "button");
  EXPECT_EQ(run("click gui:\"Pause Game\"")["queued"], "Pause Game");  // split by the console
  frames(1);
  EXPECT_TRUE(ui.gui().lastFrame()[0].clicked);
  EXPECT_THROW(run("gui extra"), std::runtime_error);
}

}  // namespace
}  // namespace ravo
