/*
 * Writes scene and template JSON into a temporary content folder, loads it through a World, and
 * checks either the objects that come out or the error that is logged. The fixture supplies a
 * small valid scene, a reusable template and a sink that collects log lines. Tests of refused
 * scenes load the valid scene first, then clear the log, so that they can tell that the old world
 * survived and count only the lines of the failed load. One test body runs over a table of broken
 * scenes, and the asynchronous loads are driven by stepping the world's frames by hand.
 */
#include <gtest/gtest.h>

#include <deque>

#include "platform/core/log.h"
#include "platform/core/scene_load.h"
#include "platform/core/world.h"
#include "support/temp_content.h"
#include "support/test_components.h"

namespace ravo {
namespace {

class SceneFiles : public ::testing::Test {
 protected:
  // Types are registered before any scene is loaded, because the JSON names components by type
  // name.
  void SetUp() override {
    test::registerTestTypes();
    sink = addLogSink([this](LogLevel, std::string_view text) { log.emplace_back(text); });
    content.scene("Good", R"({"objects": [{"name": "Keep"}]})");
    // The target "Rim" has no leading slash, so it is looked up from the object that owns the
    // Holder. That lets each copy of the template point at its own child.
    content.templ("Wheel", R"({"name": "Wheel", "children": [{"name": "Rim"}],
      "components": [{"type": "Holder", "target": "Rim"}]})");
  }
  // The sink's lambda holds this fixture's address, so it has to be removed before the fixture is
  // destroyed.
  void TearDown() override { removeLogSink(sink); }

  // Must stay above world: members are initialised in declaration order, and the world is built
  // from this folder's project and root.
  test::TempContent content;
  World world{content.project(), Content(content.root())};
  // Collects lines of every level, since the sink ignores the level it is given. A test that
  // expects exactly one line therefore also fails on a stray message.
  std::vector<std::string> log;
  int sink = 0;
};

// References are written in several forms here: "/Car/Body" starts at the scene root,
// "Body:Spinner" starts at the owning object and picks a component, "." is the owning object
// itself, and null leaves the reference empty. Car refers to /Road, which comes after it in the
// file, so references can only be resolved once later objects are known.
TEST_F(SceneFiles, EveryFieldKindLoads) {
  content.scene("All", R"({"objects": [
    {"name": "Car", "tag": "Player", "layer": "Vehicle", "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0]},
     "components": [{"type": "Holder", "flag": true, "count": -4, "amount": 2.5, "text": "hi", "offset": [1, 0, 0],
                     "turn": [0, 45, 0], "tint": [1, 0, 0], "mode": "Fast", "settings": {"speed": 3},
                     "target": "/Car/Body", "spinner": "Body:Spinner", "list": ["/Road", null, "."], "prefab": "Wheel"}],
     "children": [{"name": "Body", "components": [{"type": "Spinner"}]}]},
    {"name": "Road"}]})");
  // The message is chosen with a check because back() on an empty vector is undefined.
  ASSERT_TRUE(world.loadScene("All")) << (log.empty() ? "" : log.back());
  Object* car = world.findByPath("/Car");
  auto* h = car->getComponent<test::Holder>();
  EXPECT_TRUE(h->flag);
  EXPECT_EQ(h->count, -4);
  EXPECT_EQ(h->amount, 2.5f);
  EXPECT_EQ(h->mode, test::Mode::Fast);
  EXPECT_EQ(h->settings.speed, 3.0f);
  // The scene gives three colour numbers, and the missing alpha becomes 1.
  EXPECT_EQ(h->tint, (Color{1, 0, 0, 1}));
  EXPECT_EQ(h->target.get(), car->child(0));
  EXPECT_EQ(h->spinner.get(), car->child(0)->getComponent<Spinner>());
  ASSERT_EQ(h->list.size(), 3u);
  EXPECT_EQ(h->list[0].get(), world.findByPath("/Road"));
  EXPECT_FALSE(h->list[1]);
  EXPECT_EQ(h->list[2].get(), car);
  // The scene gives the layer by name, while the object reports its number.
  EXPECT_EQ(car->layer(), 8);
  EXPECT_TRUE(approximately(car->eulerAngles(), {0, 90, 0}, 1e-3f));
}

// An override key has the form "path:Component.field". The path before the colon is empty here,
// which selects the copy's own root. Only Front is overridden, so the checks on Back show that the
// change did not leak into the template or its other copy: its count is still 0 and its Holder
// still enabled.
TEST_F(SceneFiles, TemplateCopiesKeepTheirOwnReferencesAndTakeOverrides) {
  content.scene("Copies", R"({"objects": [
    {"template": "Wheel", "name": "Front", "transform": {"position": [0, 0, 2]},
     "set": {":Holder.count": 5, ":Holder.list": ["/Back"], ":Holder.enabled": false}},
    {"template": "Wheel", "name": "Back"}]})");
  ASSERT_TRUE(world.loadScene("Copies")) << (log.empty() ? "" : log.back());
  Object* front = world.findByPath("/Front");
  auto* h = front->getComponent<test::Holder>();
  EXPECT_EQ(h->count, 5);
  EXPECT_FALSE(h->enabled());
  EXPECT_EQ(h->target.get(), world.findByPath("/Front/Rim"));
  ASSERT_EQ(h->list.size(), 1u);
  EXPECT_EQ(h->list[0].get(), world.findByPath("/Back"));
  EXPECT_EQ(world.findByPath("/Back")->getComponent<test::Holder>()->count, 0);
  EXPECT_TRUE(world.findByPath("/Back")->getComponent<test::Holder>()->enabled());
}

// A scene with 100,000 nested arrays between `before` and `after`: far deeper than any file the
// game ships. The text lives for the whole test run, as the table's literals do.
const char* deepScene(const std::string& before, const std::string& after) {
  // A deque does not move its existing elements when one is added at the end, so pointers returned
  // by earlier calls stay valid while later table rows are built.
  static std::deque<std::string> made;
  return made.emplace_back(before + std::string(100000, '[') + std::string(100000, ']') + after).c_str();
}

// One row of the table. The name also becomes the end of the test's name, so it has to be unique
// and made of letters and digits.
struct BrokenCase {
  const char* name;
  const char* json;
  std::vector<const char*> mentions;  // the error names the file, the object path and the field
};

// Takes WithParamInterface rather than TestWithParam, because SceneFiles already derives from Test
// and a second Test base would make the class ambiguous.
class BrokenScenes : public SceneFiles, public ::testing::WithParamInterface<BrokenCase> {};

// The scene "Good" and its single object Keep serve as the witness: after the refused load the
// scene name, the object count and the object itself must all be as before.
TEST_P(BrokenScenes, AreRefusedWholeWithAnErrorThatSaysWhere) {
  const BrokenCase& c = GetParam();
  content.scene("Broken", c.json);
  ASSERT_TRUE(world.loadScene("Good"));
  log.clear();
  EXPECT_FALSE(world.loadScene("Broken"));
  EXPECT_EQ(world.sceneName(), "Good");
  ASSERT_EQ(world.objectCount(), 1u);
  EXPECT_NE(world.findByPath("/Keep"), nullptr);
  // An assertion, not an expectation, because the lines below index log[0].
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("Broken.json"), std::string::npos) << log[0];
  for (const char* m : c.mentions) EXPECT_NE(log[0].find(m), std::string::npos) << "missing \"" << m << "\" in: " << log[0];
}

// Text that cannot be parsed is reported by file and line, as in "Broken.json:1:", while a fault
// in the content is reported by object path and, where there is one, by component and field. The
// AmbiguousPath row has two children named W, so "/A/W" matches twice. The Deep rows put 100,000
// levels into a position, a component field and the object list. All three expect the file and
// line form, so the limit of 128 has to apply wherever the nesting sits.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenScenes,
    ::testing::Values(
        BrokenCase{"BadJson", R"({"objects": [{"name": "A",}]})", {"Broken.json:1:", "bad JSON"}},
        BrokenCase{"UnknownType", R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}]})",
                   {"/A/B", "unknown component type \"Nope\""}},
        BrokenCase{"UnknownField", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "cuont": 1}]}]})",
                   {"/A", "Holder", "unknown field \"cuont\""}},
        BrokenCase{"WrongFieldType", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "count": "3"}]}]})",
                   {"/A", "Holder.count", "expected a whole number"}},
        BrokenCase{"WrongRecordField", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "settings": {"speed": "x"}}]}]})",
                   {"Holder.settings", "speed", "expected a number"}},
        BrokenCase{"BadEnum", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "mode": "Medium"}]}]})",
                   {"Holder.mode", "\"Medium\" is not a value of Mode"}},
        BrokenCase{"DanglingReference", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "target": "/A/Gone"}]}]})",
                   {"/A", "Holder.target", "no object \"Gone\""}},
        BrokenCase{"MissingComponent", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "spinner": "/A:Spinner"}]}]})",
                   {"Holder.spinner", "no such component"}},
        BrokenCase{"AmbiguousPath", R"({"objects": [{"name": "A", "children": [{"name": "W"}, {"name": "W"}],
                   "components": [{"type": "Holder", "target": "/A/W"}]}]})",
                   {"Holder.target", "ambiguous"}},
        BrokenCase{"MissingTemplate", R"({"objects": [{"template": "Ghost", "name": "G"}]})", {"/G", "no template named \"Ghost\""}},
        BrokenCase{"MissingAsset", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "prefab": "Ghost"}]}]})",
                   {"Holder.prefab", "no template named \"Ghost\""}},
        BrokenCase{"UnknownTag", R"({"objects": [{"name": "A", "tag": "Nobody"}]})", {"/A: tag", "Nobody"}},
        BrokenCase{"BadTransform", R"({"objects": [{"name": "A", "transform": {"position": [1, 2]}}]})", {"/A: transform.position"}},
        BrokenCase{"UnknownKey", R"({"objects": [{"name": "A", "colour": 1}]})", {"/A", "unknown key \"colour\""}},
        BrokenCase{"NoName", R"({"objects": [{"tag": "Player"}]})", {"needs a \"name\""}},
        BrokenCase{"DeepPosition", deepScene(R"({"objects": [{"name": "A", "transform": {"position": )", "}}]}"),
                   {"Broken.json:1:", "nested deeper than 128 levels"}},
        BrokenCase{"DeepField", deepScene(R"({"objects": [{"name": "A", "components": [{"type": "Holder", "text": )", "}]}]}"),
                   {"Broken.json:1:", "nested deeper than 128 levels"}},
        BrokenCase{"DeepObjects", deepScene(R"({"objects": )", "}"), {"Broken.json:1:", "nested deeper than 128"}}),
    [](const auto& p) { return std::string(p.param.name); });

// A template that contains itself, directly, through another or through a deep chain, would
// be copied forever: each is refused with the chain that leads back to it.
TEST_F(SceneFiles, TemplateCyclesAndDeepChainsAreRefusedWithTheChain) {
  content.templ("Loop", R"({"name": "Loop", "children": [{"template": "Loop", "name": "again"}]})");
  // Ping reaches Pong through the plain child Arm. The expected chain lists only templates, so Arm
  // does not appear in it.
  content.templ("Ping", R"({"name": "Ping", "children": [{"name": "Arm", "children": [{"template": "Pong"}]}]})");
  content.templ("Pong", R"({"name": "Pong", "children": [{"template": "Ping"}]})");
  // Step0 to Step19 each contain the next one and Step20 ends the chain. That is 21 templates
  // without a cycle, so it is the depth limit of 16 that refuses Step0.
  for (int i = 0; i < 20; ++i)
    content.templ("Step" + std::to_string(i), R"({"name": "S", "children": [{"template": "Step)" +
                                                  std::to_string(i + 1) + R"("}]})");
  content.templ("Step20", R"({"name": "End"})");
  struct Case {
    const char* first;
    const char* mentions;
  };
  const std::vector<Case> cases = {
      {"Loop", "template \"Loop\" contains itself (Loop -> Loop)"},
      {"Ping", "template \"Ping\" contains itself (Ping -> Pong -> Ping)"},
      {"Step0", "templates nest deeper than 16 (Step0 -> Step1 -> Step2"},
  };
  for (const Case& c : cases) {
    content.scene(std::string("Copy") + c.first, std::string(R"({"objects": [{"template": ")") + c.first + R"("}]})");
    log.clear();
    EXPECT_FALSE(world.loadScene(std::string("Copy") + c.first)) << c.first;
    ASSERT_EQ(log.size(), 1u) << c.first;
    EXPECT_NE(log[0].find(c.mentions), std::string::npos) << log[0];
  }
  // From Step10 to Step20 there are 11 templates, which is within the limit, so the same chain
  // loads when entered further down.
  content.scene("TenDeep", R"({"objects": [{"template": "Step10"}]})");
  // The log still holds the refusal from the loop's last case, so back() has a line to return.
  EXPECT_TRUE(world.loadScene("TenDeep")) << log.back();
}

TEST_F(SceneFiles, AsyncLoadGrowsProgressOverSeveralFrames) {
  std::string objects;
  // Puts a comma before each object but the first, since JSON allows none at the end of a list.
  for (int i = 0; i < 2000; ++i) objects += std::string(i ? "," : "") + R"({"name": "O)" + std::to_string(i) + R"("})";
  content.scene("Big", R"({"objects": [)" + objects + "]}");
  ASSERT_TRUE(world.loadScene("Good"));
  auto load = world.loadSceneAsync("Big");
  std::vector<float> progress;
  int frames = 0;
  // The cap of 100 frames makes a load that never finishes fail the test instead of hanging it.
  while (!load->done() && frames < 100) {
    world.runFrame(1.0f / 60);
    progress.push_back(load->progress());
    ++frames;
    // Asked again after the frame, because the frame that completes the load is also the one that
    // switches scenes.
    if (!load->done()) {
      EXPECT_EQ(world.sceneName(), "Good");  // the old scene stays until the switch
    }
  }
  EXPECT_FALSE(load->failed());
  EXPECT_GE(frames, 4);
  // Equal neighbours count as sorted, so progress may pause for a frame but may not go back.
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_EQ(progress.back(), 1.0f);
  EXPECT_EQ(world.sceneName(), "Big");
  EXPECT_EQ(world.objectCount(), 2000u);
}

// Object A is valid and only B's reference to "/Z" fails, so the test would notice if objects read
// before the error reached the world.
TEST_F(SceneFiles, AsyncLoadOfABrokenSceneLeavesTheWorldAlone) {
  content.scene("Late", R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "Holder", "target": "/Z"}]}]})");
  ASSERT_TRUE(world.loadScene("Good"));
  auto load = world.loadSceneAsync("Late");
  for (int i = 0; i < 10 && !load->done(); ++i) world.runFrame(1.0f / 60);
  EXPECT_TRUE(load->failed());
  EXPECT_EQ(world.sceneName(), "Good");
  EXPECT_EQ(world.objectCount(), 1u);
}

}  // namespace
}  // namespace ravo
