/*
 * Checks which element a pointer press reaches and what runs because of it. The topmost element at
 * the point is found from canvas order, tree order and group settings; its owner then receives the
 * press, the drag and the release, and runs bindings from the scene file as well as listeners
 * added in code. Two small components are registered as binding targets: one marks the current
 * event as used, the other swaps the scene in the middle of a click. Results are read from the
 * shared log that the recorders write to.
 */
#include "platform/ui/ui_fixture.h"

namespace ravo {
namespace {

using test::Json;

// Marks the event being delivered as used (bound from scene files).
class EventUser : public Component {
 public:
  // A bound operation takes no argument, so it gets the event from the UI system; there is one
  // only while an event is being delivered.
  void Use() { world().service<UiSystem>()->currentEvent()->use(); }
  static void describe(TypeBuilder<EventUser>& t) { t.operation("Use", &EventUser::Use); }
};

// Loads the scene "Next" at once (as a menu's Play button would, between frames).
class SceneSwitcher : public Component {
 public:
  void Load() { world().loadScene("Next"); }
  static void describe(TypeBuilder<SceneSwitcher>& t) { t.operation("Load", &SceneSwitcher::Load); }
};

class PointerRouting : public test::UiWorld {
 protected:
  PointerRouting() {
    // The registry outlives the fixture, which is built anew for each test. The two types are
    // registered together, so looking for one is enough.
    if (!typeRegistry().find("EventUser")) {
      typeRegistry().component<EventUser>("EventUser");
      typeRegistry().component<SceneSwitcher>("SceneSwitcher");
    }
  }
  // Records every event kind an EventTrigger's C++ listeners hear.
  void listen(const std::string& path, std::vector<std::string>& heard) {
    auto* t = get<EventTrigger>(path);
    // The listeners keep a reference to the caller's vector, which has to live as long as events
    // can arrive, and their own copy of the path.
    for (auto kind : {PointerEventKind::Down, PointerEventKind::Up, PointerEventKind::BeginDrag,
                      PointerEventKind::Drag, PointerEventKind::EndDrag})
      t->addListener(kind, [&heard, path](PointerEvent& e) { heard.push_back(path + " " + pointerEventKindName(e.kind)); });
  }
};

TEST_F(PointerRouting, DragStartingOnAButtonDoesNotReachTheElementBeneath) {
  const Json trigger = {{"type", "EventTrigger"}};
  // Under, Panel and Button all cover the starting point. Button is a child of Panel, and Panel
  // comes after Under and hides it.
  load({test::canvas("C", {test::node("Under", {test::at(0, 0, 600, 600), test::image(), trigger}),
                           test::node("Panel", {test::at(0, 0, 600, 600), test::image(), trigger},
                                      {test::node("Button", {test::at(100, 100, 100, 50), test::image(),
                                                             {{"type", "Button"}, {"onClick", test::list({test::ping("/Rec b")})}}})})}),
        test::recorder("b")});
  std::vector<std::string> heard;
  listen("/C/Under", heard);
  listen("/C/Panel", heard);
  // The button owns the press to the end, so neither its parent nor the element beneath hears
  // anything, even while the pointer is over them.
  swipe({{150, 125}, {300, 300}, {400, 400}});  // starts on the button, ends far away
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(count("ping b"), 0);  // released away from the button: no click
  swipe({{400, 400}, {450, 450}});  // starts on the panel itself, which covers the one under it
  // One move beyond the start gives both a begin and a drag, and on release the up comes before
  // the end of the drag.
  EXPECT_EQ(heard, (std::vector<std::string>{"/C/Panel down", "/C/Panel begin drag", "/C/Panel drag",
                                             "/C/Panel up", "/C/Panel end drag"}));
}

TEST_F(PointerRouting, OnlyAnOpaqueOrBlockingCoverStopsPointers) {
  struct Case {
    const char* what;
    float opacity;
    bool blocks;
    bool coverActive;
    bool buttonClicked;
  };
  // Opacity alone does not decide: even a half-visible cover lets the tap through when its group
  // does not block, and a fully clear one stops it when the group does. An inactive cover is out
  // of the way whatever its settings.
  const std::vector<Case> cases = {
      {"clear and not blocking", 0, false, true, true},
      {"half faded but not blocking", 0.5f, false, true, true},
      {"clear but blocking", 0, true, true, false},
      {"opaque", 1, true, true, false},
      {"hidden", 1, true, false, true},
  };
  for (const Case& k : cases) {
    // Cover comes after Button in the canvas, so its panel lies on top and the tap meets it first.
    load({test::canvas("C", {test::node("Button", {test::at(100, 100, 100, 50), test::image(),
                                                   {{"type", "Button"}, {"onClick", test::list({test::ping("/Rec b")})}}}),
                             test::node("Cover", {{{"type", "UiGroup"}, {"opacity", k.opacity}, {"blocksPointer", k.blocks}}},
                                        {test::node("Panel", {test::at(0, 0, 400, 400), test::image()})})}),
          test::recorder("b")});
    world.findByPath("/C/Cover")->setActive(k.coverActive);
    // The cases share one log, so pings of the previous one must not be counted again.
    log.clear();
    tap({150, 125});
    EXPECT_EQ(count("ping b"), k.buttonClicked ? 1 : 0) << k.what;
  }
}

TEST_F(PointerRouting, HigherSortOrderCanvasIsOnTop) {
  // High comes first in the tree, which alone would put it underneath; its sort order of 2 against
  // 1 must win.
  load({test::canvas("High", {test::node("A", {test::at(0, 0, 100, 100), test::image()})}, 2),
        test::canvas("Low", {test::node("B", {test::at(0, 0, 100, 100), test::image()})}, 1)});
  EXPECT_EQ(ui.elementAt({50, 50}), world.findByPath("/High/A"));
  // Both images end at x = 100, and a canvas without an element at the point catches nothing.
  EXPECT_EQ(ui.elementAt({150, 50}), nullptr);
  EXPECT_FALSE(ui.isOverElement({150, 50}));
}

// Canvases of one sort order stack in the order of the world's tree, the later on top, also for
// one made after the scene loaded; a canvas inside another is a part of the outer one, whatever
// its own sort order.
TEST_F(PointerRouting, CanvasesOfOneSortOrderStackInTreeOrderAndANestedOneBelongsToItsOuter) {
  load({test::canvas("First", {test::node("Inner", {{{"type", "Canvas"}, {"sortOrder", 5}}},
                                          {test::node("A", {test::at(0, 0, 100, 100), test::image()})})}),
        test::canvas("Second", {test::node("B", {test::at(0, 0, 100, 100), test::image()})})});
  // Inner's sort order of 5 does not lift it, as it belongs to First; First and Second are equal,
  // so the later one wins.
  EXPECT_EQ(ui.elementAt({50, 50}), world.findByPath("/Second/B"));
  Object* late = world.createObject("Late");
  late->addComponent<Canvas>();
  Object* c = world.createObject("C", late);
  auto* rect = c->addComponent<UiRect>();
  // Both anchors at the top left, with these offsets, give the same 100x100 square at the corner
  // that the loaded images cover.
  rect->anchorMin = rect->anchorMax = {0, 1};
  rect->offsetMin = {0, -100};
  rect->offsetMax = {100, 0};
  c->addComponent<Image>();
  EXPECT_EQ(ui.elementAt({50, 50}), c);
  world.findByPath("/First")->setParent(late);  // now inside the late canvas, and after C
  // First is now the last child of Late, so its image covers C, which was on top a moment ago.
  EXPECT_EQ(ui.elementAt({50, 50}), world.findByPath("/Late/First/Inner/A"));
  // Two canvases under one object that is none: moved to the end of its children, the one made
  // first comes after the other.
  Object* holder = world.createObject("Holder");
  world.findByPath("/Second")->setParent(holder);
  // Second went in first and Late after it, so Late is the last child and on top.
  late->setParent(holder);
  EXPECT_EQ(ui.elementAt({50, 50}), world.findByPath("/Holder/Late/First/Inner/A"));
  // Taken out to the root and put back, Second becomes the holder's last child, though it was made
  // before Late. The order must follow the tree, not the age of the objects.
  world.findByPath("/Holder/Second")->setParent(nullptr);
  world.findByPath("/Second")->setParent(holder);
  EXPECT_EQ(ui.elementAt({50, 50}), world.findByPath("/Holder/Second/B"));
}

TEST_F(PointerRouting, EventTriggerListenersRunInOrderAndAUsedEventStops) {
  load({test::canvas("C", {test::node("Pad", {test::at(0, 0, 100, 100), test::image(),
                                              {{"type", "EventTrigger"},
                                               {"pointerDown", {test::ping("/Rec 1"), test::ping("/Rec 2")}},
                                               {"pointerUp", {test::ping("/Rec 1"),
                                                              {{"object", "/User"}, {"component", "EventUser"}, {"operation", "Use"}},
                                                              test::ping("/Rec 2")}}}})}),
        test::recorder("1"), test::recorder("2"), test::node("User", {{{"type", "EventUser"}}})});
  std::vector<std::string> calls;
  auto* trigger = get<EventTrigger>("/C/Pad");
  trigger->addListener(PointerEventKind::Down, [&](PointerEvent&) { calls.push_back("code 1"); });
  trigger->addListener(PointerEventKind::Down, [&](PointerEvent& e) { calls.push_back("code 2"); e.use(); });
  trigger->addListener(PointerEventKind::Down, [&](PointerEvent&) { calls.push_back("code 3"); });
  trigger->addListener(PointerEventKind::Up, [&](PointerEvent&) { calls.push_back("code after use"); });
  tap({50, 50});
  // Down runs both pings, and up stops after the first, because the bound Use comes before the
  // second.
  EXPECT_EQ(log, (std::vector<std::string>{"ping 1", "ping 2", "ping 1"}));
  // Bindings from the file run before listeners added in code: "code 2" uses the down event after
  // both pings have run, which silences "code 3", and the used up event never reaches its listener
  // in code.
  EXPECT_EQ(calls, (std::vector<std::string>{"code 1", "code 2"}));
}

TEST_F(PointerRouting, ABoundButtonPressRunsItsOperationExactlyOnce) {
  // Label covers the whole button and catches pointers, so the press lands on the label and has to
  // find its way up to the button.
  load({test::canvas("C", {test::node("Button", {test::at(100, 100, 100, 50), test::image(),
                                                 {{"type", "Button"}, {"onClick", test::list({test::ping("/Rec b")})}}},
                                      {test::node("Label", {test::at(100, 100, 100, 50), {{"type", "Text"}, {"text", "Go"}, {"catchesPointer", true}}})})}),
        test::recorder("b")});
  input.mouseMoved({150, 125});
  input.mouseButton(0, true);
  frames(1);
  EXPECT_TRUE(get<Button>("/C/Button")->isPressed());
  EXPECT_EQ(get<Button>("/C/Button")->tint(), get<Button>("/C/Button")->pressedColor);
  EXPECT_EQ(count("ping b"), 0);  // a click needs the release
  // Holding for several frames must not repeat the press or count as a click.
  frames(3);
  input.mouseButton(0, false);
  frames(3);
  EXPECT_EQ(count("ping b"), 1);  // pressed on its label: the label's button owns the press
  EXPECT_FALSE(get<Button>("/C/Button")->isPressed());
  // Once switched off, the button ignores a full press and release, so the count stays at 1.
  get<Button>("/C/Button")->isInteractable = false;
  tap({150, 125});
  EXPECT_EQ(count("ping b"), 1);
}

TEST_F(PointerRouting, ButtonThatUnloadsItsOwnSceneStopsCleanly) {
  content.scene("Next", R"({"objects": [{"name": "Next scene"}]})");
  const Json switchScene = {{"object", "/Switcher"}, {"component", "SceneSwitcher"}, {"operation", "Load"}};
  // The scene switch is first in the list, so the ping bound after it and the listener added in
  // code are both still waiting when the button is destroyed.
  load({test::canvas("C", {test::node("Play", {test::at(0, 0, 100, 50), test::image(),
                                               {{"type", "Button"}, {"onClick", {switchScene, test::ping("/Rec b")}}}})}),
        test::recorder("b"), test::node("Switcher", {{{"type", "SceneSwitcher"}}})});
  bool listenerRan = false;
  get<Button>("/C/Play")->addClickListener([&] { listenerRan = true; });
  tap({50, 25});  // routed in Input::beginFrame, outside the frame: the load happens at once
  // The new scene is there, so the switch itself did run.
  EXPECT_NE(world.findByPath("/Next scene"), nullptr);
  EXPECT_EQ(count("ping b"), 0);  // the button and its listeners are gone with the old scene
  EXPECT_FALSE(listenerRan);
}

TEST_F(PointerRouting, BrokenBindingIsLoggedAndTheRestStillRun) {
  // The object and component exist and just the operation's name is unknown; this must cost no
  // more than that one binding.
  load({test::canvas("C", {test::node("Button", {test::at(0, 0, 100, 50), test::image(),
                                                 {{"type", "Button"},
                                                  {"onClick", {{{"object", "/Rec b"}, {"component", "Recorder"}, {"operation", "Nope"}},
                                                               test::ping("/Rec b")}}}})}),
        test::recorder("b")});
  tap({50, 25});
  // The error lands in the same log as the pings, ahead of them in binding order. The size is
  // asserted because both entries are read next.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NE(log[0].find("no operation \"Nope\""), std::string::npos) << log[0];
  EXPECT_EQ(log[1], "ping b");
}

}  // namespace
}  // namespace ravo
