// The engine's pause: game time, physics steps, game-time sequences and scheduled calls stand
// still under it, while per-frame handlers, next-frame and real-time sequences run; holders
// combine, and the time scale comes back after the last lets go.
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "support/temp_content.h"
#include "support/test_components.h"

namespace ravo {
namespace {

struct Counts {
  int steps = 0, frames = 0, gameTicks = 0, realTicks = 0, nextFrames = 0, scheduledCalls = 0;
};

// Counts its handler calls, its scheduled calls and the rounds of its sequences (every 0.5 s of
// game time, every 0.5 s of real time, every frame).
class PauseProbe : public Component {
 public:
  Counts n;
  void Tick() { ++n.scheduledCalls; }
  static void describe(TypeBuilder<PauseProbe>& t) { t.operation("Tick", &PauseProbe::Tick); }

 protected:
  void onFirstFrame() override {
    startSequence(every(waitSeconds(0.5), n.gameTicks));
    startSequence(every(waitRealSeconds(0.5), n.realTicks));
    startSequence(eachFrame());
    schedule("Tick", 0.5, 0.5);
  }
  void onPhysicsStep() override { ++n.steps; }
  void onFrame() override { ++n.frames; }

 private:
  Sequence every(SequenceAwaiter wait, int& count) {
    for (;;) {
      co_await wait;
      ++count;
    }
  }
  Sequence eachFrame() {
    for (;;) {
      co_await nextFrame();
      ++n.nextFrames;
    }
  }
};

class Pause : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!typeRegistry().find("PauseProbe")) typeRegistry().component<PauseProbe>("PauseProbe");
    content.scene("S", R"({"objects": [{"name": "P", "components": [{"type": "PauseProbe"}]}]})");
    ASSERT_TRUE(world.loadScene("S"));
    seconds(1);  // every clock has run a second
  }
  void seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 50 + 0.5); ++i) world.runFrame(0.02);
  }
  const Counts& counts() { return world.findByPath("/P")->getComponent<PauseProbe>()->n; }

  test::TempContent content;
  World world{content.project(), Content(content.root())};
};

TEST_F(Pause, GameTimeStandsStillWhileTheUiGoesOn) {
  const Counts before = counts();
  const double gameTime = world.clock().time;
  world.pause().hold("panel");
  seconds(2);
  const Counts& p = counts();
  EXPECT_DOUBLE_EQ(world.clock().time, gameTime);
  EXPECT_FLOAT_EQ(world.clock().deltaTime, 0);
  EXPECT_NEAR(world.clock().uiDeltaTime, 0.02f, 1e-6f);
  EXPECT_EQ(p.steps, before.steps);                    // no physics step
  EXPECT_EQ(p.gameTicks, before.gameTicks);            // game-time sequences wait
  EXPECT_EQ(p.scheduledCalls, before.scheduledCalls);  // so do scheduled calls
  EXPECT_EQ(p.frames, before.frames + 100);            // per-frame handlers run
  EXPECT_EQ(p.nextFrames, before.nextFrames + 100);    // next-frame sequences run
  EXPECT_EQ(p.realTicks, before.realTicks + 4);        // real-time sequences run

  world.pause().release("panel");
  seconds(1);
  EXPECT_EQ(counts().steps, before.steps + 50);
  EXPECT_EQ(counts().gameTicks, before.gameTicks + 2);
  EXPECT_EQ(counts().scheduledCalls, before.scheduledCalls + 2);
}

TEST_F(Pause, TheGameGoesOnWhenTheLastHolderLetsGo) {
  world.clock().timeScale = 0.5f;
  world.pause().hold("panel");
  world.pause().hold("advertisement");
  world.pause().hold("panel");  // already holding: one release lets go
  world.pause().release("panel");
  EXPECT_TRUE(world.pause().isPaused());
  EXPECT_EQ(world.pause().holders(), std::vector<std::string>{"advertisement"});
  world.pause().release("nobody");
  EXPECT_FLOAT_EQ(world.clock().timeScale, 0);
  world.pause().release("advertisement");
  EXPECT_FALSE(world.pause().isPaused());
  EXPECT_FLOAT_EQ(world.clock().timeScale, 0.5f);  // the scale from before the pause
}

}  // namespace
}  // namespace ravo
