/*
 * Checks the order in which the world calls its engine modules during a frame, and when the input
 * step runs relative to the clocks. Noting modules append to one list shared by the test, so after
 * runFrame that list shows how their calls interleave. The world is handed plain pointers, and the
 * tests keep the modules alive while frames run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "platform/core/world.h"
#include "support/temp_content.h"
#include "support/test_components.h"

namespace ravo {
namespace {

using Calls = std::vector<std::string>;

// A module in a given slot that notes "slot:phase" for every phase it is called in.
class Noting final : public EngineModule {
 public:
  Noting(ModuleSlot slot, Calls& calls) : slot_(slot), calls_(calls) {}
  ModuleSlot slot() const override { return slot_; }
  void beginFrame(float) override {
    note("beginFrame");
    // The phase is noted before the hook runs. An empty std::function throws when called, hence
    // the check.
    if (onBeginFrame) onBeginFrame();
  }
  void beforePhysicsSteps() override { note("beforePhysicsSteps"); }
  void physicsStep(float) override { note("physicsStep"); }
  void afterPhysicsSteps() override { note("afterPhysicsSteps"); }
  void advance(float) override { note("advance"); }
  void render() override { note("render"); }
  void present() override { note("present"); }
  void frameEnded() override { note("frameEnded"); }
  std::function<void()> onBeginFrame;

 private:
  void note(const char* phase) { calls_.push_back(std::string(moduleSlotName(slot_)) + ":" + phase); }
  ModuleSlot slot_;
  // Refers to the test's own list, which must outlive the module.
  Calls& calls_;
};

// This order only decides which index means which slot; the expected call order comes from
// kModuleSlotNames. A slot named there but absent here would make the first test fail.
constexpr ModuleSlot kEverySlot[] = {ModuleSlot::Input,       ModuleSlot::Physics, ModuleSlot::Animation,
                                     ModuleSlot::Particles,   ModuleSlot::Ui,          ModuleSlot::Advertising, ModuleSlot::Screenshots,
                                     ModuleSlot::Audio,       ModuleSlot::Painter, ModuleSlot::Renderer};

class ModuleOrder : public ::testing::Test {
 protected:
  void SetUp() override { test::registerTestTypes(); }

  test::TempContent content;
  // Built from content, so it must be declared after it: members are constructed in declaration
  // order.
  World world{content.project(), Content(content.root())};
  Calls calls;
};

TEST_F(ModuleOrder, EveryPhaseCallsTheModulesInSlotOrderWhateverOrderTheyWereAddedIn) {
  std::vector<std::unique_ptr<Noting>> modules;
  for (ModuleSlot slot : kEverySlot) modules.push_back(std::make_unique<Noting>(slot, calls));
  // Each index from 0 to 9 appears once, out of order: Screenshots goes in first, then Animation.
  for (size_t i : {6u, 2u, 8u, 0u, 9u, 4u, 7u, 1u, 5u, 3u}) world.addModule(modules[i].get());

  world.runFrame(0.02);  // exactly one physics step
  Calls expected;
  // Phase is the outer loop: every module finishes one phase before any module starts the next.
  for (const char* phase : {"beginFrame", "beforePhysicsSteps", "physicsStep", "afterPhysicsSteps", "advance",
                            "render", "present", "frameEnded"})
    for (std::string_view slot : kModuleSlotNames) expected.push_back(std::string(slot) + ":" + phase);
  EXPECT_EQ(calls, expected);

  std::vector<std::string_view> listed;
  for (const EngineModule* m : world.modules()) listed.push_back(moduleSlotName(m->slot()));
  EXPECT_EQ(listed, std::vector<std::string_view>(kModuleSlotNames.begin(), kModuleSlotNames.end()));
}

TEST_F(ModuleOrder, OneModulePerSlotAndARemovedOneLeavesItsSlotFree) {
  // Both physics modules note the same text, so a removed one that was still called would show up
  // as doubled entries.
  Noting physics(ModuleSlot::Physics, calls), other(ModuleSlot::Physics, calls), audio(ModuleSlot::Audio, calls);
  world.addModule(&audio);
  world.addModule(&physics);
  world.addModule(&physics);  // the same one again changes nothing
  // A different module for a taken slot is refused by an exception, and the slot stays with the
  // first until it is removed.
  EXPECT_THROW(world.addModule(&other), std::logic_error);
  world.removeModule(&physics);
  world.addModule(&other);
  world.runFrame(0.01);  // no physics step is due
  // With no step due, beforePhysicsSteps and physicsStep are both skipped, yet afterPhysicsSteps
  // still runs.
  EXPECT_EQ(calls, (Calls{"physics:beginFrame", "audio:beginFrame", "physics:afterPhysicsSteps", "audio:afterPhysicsSteps",
                          "physics:advance", "audio:advance", "physics:render", "audio:render", "physics:present",
                          "audio:present", "physics:frameEnded", "audio:frameEnded"}));
}

// The input step runs before the frame proper, as a host's own input did: the clocks have not
// moved yet, and a scene loaded from it (a menu button) is there at once, its components
// starting in this very frame.
TEST_F(ModuleOrder, TheInputStepRunsBeforeTheClocksMoveAndLoadsASceneAtOnce) {
  content.scene("Next", R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "label": "a"}]}]})");
  Noting input(ModuleSlot::Input, calls);
  world.addModule(&input);
  // Moves the frame counter to 1, so the hook's reading can be told from the starting value.
  world.runFrame(1.0 / 60);
  // A value the counter cannot reach here, so a hook that never ran would be noticed.
  uint64_t frameSeen = 99;
  input.onBeginFrame = [&] {
    frameSeen = world.clock().frame;
    world.loadScene("Next");
    EXPECT_EQ(world.sceneName(), "Next");
  };
  test::recorded().clear();
  world.runFrame(1.0 / 60);
  EXPECT_EQ(frameSeen, 1u);
  EXPECT_EQ(world.clock().frame, 2u);
  // Stops the test before the range below could run past the end of a shorter list.
  ASSERT_GE(test::recorded().size(), 3u);
  EXPECT_EQ(Calls(test::recorded().begin(), test::recorded().begin() + 3), (Calls{"a:created", "a:enabled", "a:firstFrame"}));
}

}  // namespace
}  // namespace ravo
