/*
 * Checks the immediate-mode GUI, where a component redraws its labels and buttons each frame and a
 * button call itself returns whether it was clicked. The fixture draws one frame before each test
 * body, because the recorded item list and queued clicks both refer to what was last drawn.
 */
#include "platform/ui/ui_fixture.h"

namespace ravo {
namespace {

// Draws a score label and a Restart button each frame; counts the clicks it sees.
class PauseMenu : public Component {
 public:
  int restarts = 0;
  static void describe(TypeBuilder<PauseMenu>&) {}

 protected:
  void onImmediateGui() override {
    ImmediateGui* gui = world().service<ImmediateGui>();
    gui->label({10, 10, 200, 30}, "Score 7");
    if (gui->button({10, 50, 200, 40}, "Restart")) ++restarts;
  }
};

class ImmediateMode : public test::UiWorld {
 protected:
  ImmediateMode() {
    // The registry outlives the fixture, which is built anew for each test, so the type is
    // registered once.
    if (!typeRegistry().find("PauseMenu")) typeRegistry().component<PauseMenu>("PauseMenu");
    menu = world.createObject("Menu")->addComponent<PauseMenu>();
    frames(1);
  }
  PauseMenu* menu = nullptr;
};

TEST_F(ImmediateMode, LastFrameListsWhatWasDrawn) {
  const auto& items = ui.gui().lastFrame();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].kind, GuiItemKind::Label);
  EXPECT_EQ(items[0].text, "Score 7");
  EXPECT_EQ(items[1].kind, GuiItemKind::Button);
  EXPECT_EQ(items[1].rect, (ScreenRect{10, 50, 200, 40}));
  // The list is rebuilt each frame: a disabled component draws nothing and leaves it empty.
  menu->setEnabled(false);
  frames(1);
  EXPECT_TRUE(ui.gui().lastFrame().empty());
}

TEST_F(ImmediateMode, QueuedClickMakesTheButtonReturnTrueOnce) {
  EXPECT_FALSE(ui.gui().queueClick("Score 7"));  // a label, not a button
  EXPECT_FALSE(ui.gui().queueClick("Quit"));
  ASSERT_TRUE(ui.gui().queueClick("Restart"));
  // Queueing runs nothing yet; the click is handed over when the button is next drawn.
  EXPECT_EQ(menu->restarts, 0);
  frames(1);
  EXPECT_EQ(menu->restarts, 1);
  EXPECT_TRUE(ui.gui().lastFrame()[1].clicked);
  frames(2);
  EXPECT_EQ(menu->restarts, 1);
}

TEST_F(ImmediateMode, PointerTapInsideTheButtonClicksIt) {
  tap({100, 70});
  EXPECT_EQ(menu->restarts, 1);
  // The button covers y from 50 to 90, so a release at 300 is no click.
  swipe({{100, 70}, {100, 300}});  // left the button before letting go
  EXPECT_EQ(menu->restarts, 1);
}

}  // namespace
}  // namespace ravo
