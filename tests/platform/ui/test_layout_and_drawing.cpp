/*
 * Checks where UI elements land on the screen and what the draw list holds for them. Rectangles
 * come from the canvas scale, the parent's rectangle, anchors and offsets; the draw list then adds
 * order, colour, opacity and the filled part of images. Scenes are loaded from JSON and the
 * results compared in screen pixels, with y growing downwards from the top left. The last test
 * reads component fields back through the type registry, as the console does.
 */
#include "platform/ui/ui_fixture.h"

namespace ravo {
namespace {

using test::Json;

class LayoutAndDrawing : public test::UiWorld {};

TEST_F(LayoutAndDrawing, CanvasScaleBlendsWidthAndHeight) {
  struct Case {
    int width, height;
    float match;
    float expected;
  };
  // At 2560x720 the width is 2 times the reference and the height 1 times. Match 0 takes the
  // width's factor, 1 the height's, and 0.5 gives the square root of 2 * 1, about 1.41421, so the
  // blend is geometric; a plain average would give 1.5.
  const std::vector<Case> cases = {
      {1280, 720, 0.5f, 1}, {2560, 1440, 0.5f, 2}, {2560, 720, 0, 2}, {2560, 720, 1, 1}, {2560, 720, 0.5f, 1.41421f}};
  Canvas* c = world.createObject("C")->addComponent<Canvas>();
  for (const Case& k : cases) {
    world.screen().width = k.width;
    world.screen().height = k.height;
    c->matchWidthOrHeight = k.match;
    EXPECT_NEAR(c->scale(), k.expected, 1e-4f) << k.width << "x" << k.height << " match " << k.match;
  }
}

TEST_F(LayoutAndDrawing, RectanglesFollowAnchorsOffsetsAndTheParent) {
  // Twice the canvas's reference size of 640x360, so one canvas unit is two pixels.
  world.screen() = {1280, 720, 160};
  content.scene("S", R"({"objects": [{"name": "C",
    "components": [{"type": "Canvas", "referenceWidth": 640, "referenceHeight": 360}],
    "children": [
      {"name": "Box", "components": [{"type": "UiRect", "offsetMin": [-50, -25], "offsetMax": [50, 25]}],
       "children": [{"name": "Inset", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                                      "offsetMin": [10, 10], "offsetMax": [-10, -10]}]}]},
      {"name": "Corner", "components": [{"type": "UiRect", "anchorMin": [0, 1], "anchorMax": [0, 1],
                                         "offsetMin": [0, -40], "offsetMax": [100, 0]}]}]}]})");
  ASSERT_TRUE(world.loadScene("S"));
  // Box has no anchors in the file and sits about the screen's centre (640, 360): 50 units are 100
  // pixels, so its left edge is 540 and its width 200. Inset is stretched over Box and drawn in by
  // 10 units, 20 pixels, on each side. Corner hangs from the top left, as anchor y = 1 is the top,
  // and its offset of -40 reaches 80 pixels down.
  const std::vector<std::pair<std::string, ScreenRect>> cases = {
      {"/C/Box", {540, 310, 200, 100}}, {"/C/Box/Inset", {560, 330, 160, 60}}, {"/C/Corner", {0, 0, 200, 80}}};
  for (const auto& [path, expected] : cases) EXPECT_EQ(get<UiRect>(path)->screenRect(), expected) << path;
}

TEST_F(LayoutAndDrawing, RotatedRectangleIsHitWhereItIsDrawn) {
  Json bar = test::at(600, 350, 200, 20);  // a wide, low bar centred on (700, 360)
  bar["rotation"] = 90;                     // now tall and narrow
  load({test::canvas("C", {test::node("Bar", {bar, test::image()})})});
  // Turned about its centre, the bar covers x from 690 to 710 and y from 260 to 460, so this point
  // is now inside.
  EXPECT_TRUE(ui.isOverElement({700, 280}));
  // Inside the bar before turning, outside it after.
  EXPECT_FALSE(ui.isOverElement({620, 360}));
}

// Overlay canvases (advertisements) are marked to be drawn over the immediate-mode pass too;
// the game's canvases, whatever their order among themselves, are not.
TEST_F(LayoutAndDrawing, OnlyOverlayCanvasesDrawOverTheImmediateModePass) {
  // The last argument is the sort order. 999 is high but still leaves Game under the
  // immediate-mode pass; kOverImmediateGui is what marks Ads.
  load({test::canvas("Game", {test::node("A", {test::at(0, 0, 10, 10), test::image()})}, 999),
        test::canvas("Ads", {test::node("B", {test::at(0, 0, 10, 10), test::image()})}, kOverImmediateGui)});
  const std::vector<DrawItem> items = ui.drawList();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_FALSE(items[0].overImmediateGui);
  EXPECT_TRUE(items[1].overImmediateGui);
}

TEST_F(LayoutAndDrawing, FillAmountAndOpacityStayWithinZeroToOne) {
  // Values out of range in the file are limited, not refused: 1.5 becomes 1 and -2 becomes 0.
  load({test::canvas("C", {test::node("Bar", {test::at(100, 100, 200, 50),
                                              {{"type", "Image"}, {"kind", "Filled"}, {"fillAmount", 1.5}}}),
                           test::node("Fade", {{{"type", "UiGroup"}, {"opacity", -2}}})})});
  Image* bar = get<Image>("/C/Bar");
  EXPECT_FLOAT_EQ(bar->fillAmount.get(), 1.0f);
  // Assigning from code goes through the same limits, since the field itself holds them.
  bar->fillAmount = -0.2f;
  EXPECT_FLOAT_EQ(bar->fillAmount.get(), 0.0f);
  EXPECT_FLOAT_EQ(get<UiGroup>("/C/Fade")->opacity.get(), 0.0f);
  // The console writes fields through the registry: the same limits hold.
  struct NoLinks : LoadContext {
    // Loading a field needs a context, but a plain number has no paths or assets to look up, so
    // these answers are never needed for the result.
    Object* resolvePath(std::string_view, Object*, std::string&) override { return nullptr; }
    bool assetExists(AssetKind, std::string_view) override { return false; }
    void defer(std::function<std::string()>) override {}
  } ctx;
  // 7 written by name through the type's field description must read back as 1.
  bar->type().field("fillAmount")->load(bar, 7, ctx);
  EXPECT_FLOAT_EQ(bar->fillAmount.get(), 1.0f);
}

TEST_F(LayoutAndDrawing, FilledImageDrawsOnlyItsFilledPart) {
  struct Case {
    const char* direction;
    ScreenRect rect;
    Vec2 uvMin, uvMax;
  };
  // A quarter of the 200x40 bar is 50 wide or 10 high. Filling from the right starts at 100 + 150
  // = 250, and from the bottom at 100 + 30 = 130. The texture part is cut to match, so the picture
  // is cropped and not squeezed; its v runs upwards, which is why the bottom quarter is 0 to 0.25
  // and the top one 0.75 to 1.
  const std::vector<Case> cases = {
      {"LeftToRight", {100, 100, 50, 40}, {0, 0}, {0.25f, 1}},
      {"RightToLeft", {250, 100, 50, 40}, {0.75f, 0}, {1, 1}},
      {"BottomToTop", {100, 130, 200, 10}, {0, 0}, {1, 0.25f}},
      {"TopToBottom", {100, 100, 200, 10}, {0, 0.75f}, {1, 1}},
  };
  for (const Case& k : cases) {
    load({test::canvas("C", {test::node("Bar", {test::at(100, 100, 200, 40),
                                                {{"type", "Image"}, {"kind", "Filled"}, {"fillAmount", 0.25},
                                                 {"fillDirection", k.direction}}})})});
    const auto items = ui.drawList();
    // One item also shows that loading the next case's scene leaves nothing of the previous one
    // behind.
    ASSERT_EQ(items.size(), 1u) << k.direction;
    EXPECT_EQ(items[0].rect, k.rect) << k.direction;
    EXPECT_EQ(items[0].uvMin, k.uvMin) << k.direction;
    EXPECT_EQ(items[0].uvMax, k.uvMax) << k.direction;
  }
}

TEST_F(LayoutAndDrawing, DrawListFollowsCanvasOrderHierarchyAndLooks) {
  // Top comes first in the scene but has the higher sort order, so its image must be drawn last.
  load({test::canvas("Top", {test::node("T", {test::at(0, 0, 10, 10), {{"type", "Image"}, {"color", {1, 0, 0, 1}}}})}, 5),
        test::canvas("Bottom",
                     {test::node("Faded", {{{"type", "UiGroup"}, {"opacity", 0.5}}},
                                 {test::node("B", {test::at(0, 0, 10, 10), test::image(),
                                                   {{"type", "Button"}, {"interactable", false},
                                                    {"disabledColor", {0.5, 0.5, 0.5, 1}}},
                                                   {{"type", "Text"}, {"text", "Go"}, {"size", 20}}})}),
                      test::node("Hidden", {test::at(0, 0, 10, 10), test::image()}),
                      test::node("Clear", {test::at(0, 0, 10, 10), {{"type", "Image"}, {"color", {1, 1, 1, 0}}}})})});
  world.findByPath("/Bottom/Hidden")->setActive(false);
  const auto items = ui.drawList();
  ASSERT_EQ(items.size(), 3u);  // hidden and fully clear images are not drawn
  // B carries both an Image and a Text and gives two items, the picture first so that the words
  // lie over it.
  EXPECT_EQ(items[0].kind, DrawKind::Rectangle);
  EXPECT_EQ(items[0].color, Color(0.5f, 0.5f, 0.5f, 0.5f));  // disabled look, half opacity
  EXPECT_EQ(items[1].kind, DrawKind::Text);
  EXPECT_EQ(items[1].text, "Go");
  EXPECT_FLOAT_EQ(items[1].fontSize, 20);
  EXPECT_EQ(items[2].color, Color(1, 0, 0, 1));  // the higher sort order comes last, on top
}

// A group with its own opacity is not faded by the groups above it, however deep; what is below
// it still is by its own; an element outside it keeps the faded panel's opacity.
TEST_F(LayoutAndDrawing, AGroupWithItsOwnOpacityStaysInSightInAFadedPanel) {
  const auto white = [] { return Json{{"type", "Image"}, {"color", {1, 1, 1, 1}}}; };
  load({test::canvas("C", {test::node("Panel", {{{"type", "UiGroup"}, {"opacity", 0.01}}},
                                      {test::node("Row", {test::at(0, 0, 10, 10), white()},
                                                  {test::node("Keep", {test::at(0, 0, 10, 10), white(),
                                                                       {{"type", "UiGroup"}, {"opacity", 0.8}, {"ownOpacity", true}}},
                                                              {test::node("Inner", {test::at(0, 0, 5, 5), white(),
                                                                                    {{"type", "UiGroup"}, {"opacity", 0.5}}})})})})})});
  const auto items = ui.drawList();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_FLOAT_EQ(items[0].color.a, 0.01f);  // Row, faded with the panel
  // Keep starts afresh at 0.8; multiplied by the panel's 0.01 it would be all but invisible.
  EXPECT_FLOAT_EQ(items[1].color.a, 0.8f);   // Keep
  // 0.8 * 0.5 = 0.4: fading goes on as usual below the group that has its own opacity.
  EXPECT_FLOAT_EQ(items[2].color.a, 0.4f);   // Inner, by Keep's and its own
  // Asking for the group effect directly must agree with what the draw list used.
  EXPECT_FLOAT_EQ(groupEffectOn(*world.findByPath("/C/Panel/Row/Keep/Inner")).opacity, 0.4f);
}

TEST_F(LayoutAndDrawing, ConsoleReadsUiFieldsBackThroughTheRegistry) {
  load({test::canvas("C", {test::node("Play", {test::at(0, 0, 100, 50), test::image(),
                                               {{"type", "Button"}, {"onClick", test::list({test::ping("/Rec b")})}},
                                               {{"type", "Slider"}, {"maxValue", 5}, {"value", 2}}})}),
        test::recorder("b")});
  // Saving turns links to objects into text, so the context has to supply a path for a target;
  // here the world does.
  struct WorldPaths : SaveContext {
    explicit WorldPaths(World& w) : world(w) {}
    std::string pathOf(const Object* target) override { return world.pathOf(target); }
    World& world;
  } paths(world);
  const Object* play = world.findByPath("/C/Play");
  const Component* button = play->getComponent("Button");
  const Json saved = button->type().saveFields(button, paths);
  // The binding reads back in the form a scene file gives it, with the target as a full path.
  EXPECT_EQ(saved["onClick"], Json::parse(R"([{"object": "/Rec b", "component": "Recorder", "operation": "Ping"}])"));
  // Not given in the file, so this is the default, and it is saved all the same.
  EXPECT_EQ(saved["interactable"], true);
  // Operations can be looked up by name as well as fields.
  EXPECT_NE(button->type().operation("Click"), nullptr);
  const Component* slider = play->getComponent("Slider");
  EXPECT_EQ(slider->type().saveFields(slider, paths)["value"], 2.0);
}

}  // namespace
}  // namespace ravo
