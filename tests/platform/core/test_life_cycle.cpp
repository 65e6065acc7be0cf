#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "support/temp_content.h"
#include "support/test_components.h"

namespace ravo {
namespace {

using Calls = std::vector<std::string>;

// Switches its targets on in each onFrame (once they are off), counting its own frames.
class Switcher : public Component {
 public:
  std::vector<Object*> targets;
  int frames = 0;
  static void describe(TypeBuilder<Switcher>&) {}

 protected:
  void onFrame() override {
    ++frames;
    for (Object* t : targets) t->setActive(true);
  }
};

// Takes itself off the frame pass each time it runs, counting its frames.
class Sleeper : public Component {
 public:
  int frames = 0;
  static void describe(TypeBuilder<Sleeper>&) {}

 protected:
  void onFrame() override {
    ++frames;
    idleFrames();
  }
};

// Wakes its targets in its onFrame while `waking`.
class Waker : public Component {
 public:
  std::vector<Component*> targets;
  bool waking = false;
  static void describe(TypeBuilder<Waker>&) {}

 protected:
  void onFrame() override {
    if (waking)
      for (Component* t : targets) t->wakeFrames();
  }
};

// The calls of one handler kind, in order.
Calls only(const std::string& handler) {
  Calls out;
  for (const std::string& c : test::recorded())
    if (c.ends_with(":" + handler)) out.push_back(c);
  return out;
}

class LifeCycle : public ::testing::Test {
 protected:
  void SetUp() override {
    test::registerTestTypes();
    test::recorded().clear();
    sink = addLogSink([this](LogLevel, std::string_view text) { log.emplace_back(text); });
  }
  void TearDown() override { removeLogSink(sink); }
  void frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) world.runFrame(dt);
  }
  bool logged(const std::string& text) const { return std::find(log.begin(), log.end(), text) != log.end(); }

  test::TempContent content;
  World world{content.project(), Content(content.root())};
  std::vector<std::string> log;
  int sink = 0;
};

TEST_F(LifeCycle, HandlersRunInFrameOrder) {
  content.scene("S", R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "label": "a"}]}]})");
  ASSERT_TRUE(world.loadScene("S"));
  EXPECT_EQ(test::recorded(), (Calls{"a:created", "a:enabled"}));
  test::recorded().clear();
  world.runFrame(0.02f);  // exactly one physics step
  EXPECT_EQ(test::recorded(),
            (Calls{"a:firstFrame", "a:physicsStep", "a:frame", "a:afterUpdates", "a:immediateGui"}));
  test::recorded().clear();
  world.destroy(world.findByPath("/A"));
  world.runFrame(0.01f);  // no physics step is due
  EXPECT_EQ(test::recorded(), (Calls{"a:disabled", "a:destroyed"}));
}

TEST_F(LifeCycle, PhysicsStepsFollowGameTimeAtFiftyHertz) {
  auto* r = world.createObject("A")->addComponent<test::Recorder>();
  (void)r;
  test::recorded().clear();
  frames(60);  // one second at 60 fps
  const auto steps = std::count(test::recorded().begin(), test::recorded().end(), "r:physicsStep");
  EXPECT_EQ(steps, 50);
}

TEST_F(LifeCycle, DisabledComponentIsCreatedButNotEnabledOrStarted) {
  content.scene("S", R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "enabled": false}]},
                                    {"name": "B", "active": false, "components": [{"type": "Recorder", "label": "b"}]}]})");
  ASSERT_TRUE(world.loadScene("S"));
  frames(2);
  EXPECT_EQ(test::recorded(), (Calls{"r:created"}));
  test::recorded().clear();
  world.findByPath("/B")->setActive(true);
  frames(1);
  EXPECT_EQ(test::recorded()[0], "b:created");
  EXPECT_EQ(test::recorded()[1], "b:enabled");
  EXPECT_EQ(test::recorded()[2], "b:firstFrame");
}

TEST_F(LifeCycle, ComponentAddedDuringAFrameStartsInTheNext) {
  Object* o = world.createObject("A");
  frames(1);
  test::recorded().clear();
  o->addComponent<test::Recorder>();
  EXPECT_EQ(test::recorded(), (Calls{"r:created", "r:enabled"}));
  frames(1);
  EXPECT_EQ(test::recorded()[2], "r:firstFrame");
}

TEST_F(LifeCycle, SecondsWaitFollowsGameTime) {
  auto* r = world.createObject("A")->addComponent<test::Recorder>();
  frames(1);
  r->StartCountdown();  // ticks now, then after 1 s and 2 s
  EXPECT_TRUE(logged("tick 3 at 0.016667"));
  frames(59);  // t = 1.0: one second has not yet passed
  EXPECT_FALSE(std::any_of(log.begin(), log.end(), [](const std::string& l) { return l.starts_with("tick 2"); }));
  frames(1);
  EXPECT_TRUE(logged("tick 2 at 1.016667"));
  frames(60);
  EXPECT_TRUE(logged("tick 1 at 2.016667"));
  EXPECT_FALSE(logged("countdown done"));
  frames(60);
  EXPECT_TRUE(logged("countdown done"));
}

TEST_F(LifeCycle, TimeScaleSlowsSequencesButNextFrameStillCountsFrames) {
  auto* r = world.createObject("A")->addComponent<test::Recorder>();
  world.clock().timeScale = 0.5f;
  r->StartCountdown();
  frames(61);  // 1.0 s real, 0.5 s game
  EXPECT_FALSE(std::any_of(log.begin(), log.end(), [](const std::string& l) { return l.starts_with("tick 2"); }));
  r->StartFrameSteps();
  frames(2);
  EXPECT_TRUE(logged("step 1 frame 61"));
  EXPECT_TRUE(logged("step 2 frame 62"));
  EXPECT_TRUE(logged("step 3 frame 63"));
}

TEST_F(LifeCycle, EndOfFrameResumesInTheSameFrame) {
  auto* r = world.createObject("A")->addComponent<test::Recorder>();
  frames(3);
  r->StartEndOfFrame();  // between frames: the next frame's end
  frames(1);
  EXPECT_TRUE(logged("end of frame 4"));
}

TEST_F(LifeCycle, SequencesStopWhenTheObjectIsDeactivatedOrDestroyed) {
  auto* r = world.createObject("A")->addComponent<test::Recorder>();
  r->StartCountdown();
  frames(1);
  r->object().setActive(false);
  r->object().setActive(true);
  frames(200);
  EXPECT_FALSE(std::any_of(log.begin(), log.end(), [](const std::string& l) { return l.starts_with("tick 2"); }));
  r->object().setActive(false);
  log.clear();
  r->StartCountdown();  // refused: inactive
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) { return l.find("inactive") != std::string::npos; }));
  r->object().setActive(true);
  r->StartCountdown();
  world.destroy(&r->object());
  frames(200);
  EXPECT_FALSE(std::any_of(log.begin(), log.end(), [](const std::string& l) { return l.starts_with("tick 2"); }));
}

TEST_F(LifeCycle, AComponentCanDeactivateItsOwnObjectMidFrame) {
  auto* r = world.createObject("A")->addComponent<test::Recorder>();
  r->deactivateSelfInFrame = true;
  r->StartFrameSteps();
  frames(3);
  EXPECT_EQ(r->frames, 1);
  EXPECT_TRUE(logged("step 1 frame 0"));
  EXPECT_FALSE(logged("step 2 frame 1"));
  EXPECT_EQ(std::count(test::recorded().begin(), test::recorded().end(), "r:disabled"), 1);
}

TEST_F(LifeCycle, RepeatingCallsRunByNameUntilCancelled) {
  auto* r = world.createObject("A")->addComponent<test::Recorder>();
  r->schedule("Ping", 0.5, 0.25);
  frames(30);  // t = 0.5: first call
  EXPECT_EQ(std::count(log.begin(), log.end(), "ping r"), 1);
  frames(30);  // t = 1.0: 0.75 and 1.0
  EXPECT_EQ(std::count(log.begin(), log.end(), "ping r"), 3);
  EXPECT_TRUE(r->isScheduled("Ping"));
  r->cancelScheduled("Ping");
  EXPECT_FALSE(r->isScheduled("Ping"));
  frames(60);
  EXPECT_EQ(std::count(log.begin(), log.end(), "ping r"), 3);
  log.clear();
  r->schedule("NoSuchOperation", 0, 1);  // refused with a log line
  EXPECT_EQ(log.size(), 1u);
}

// Objects switched on in the middle of a pass: one later in creation order is called in the same
// pass, one earlier waits for the next, and nothing is called twice.
TEST_F(LifeCycle, ObjectsSwitchedOnMidPassKeepTheCreationOrder) {
  if (!typeRegistry().find("Switcher")) typeRegistry().component<Switcher>("Switcher");
  Object* early = world.createObject("Early");
  early->addComponent<test::Recorder>()->label = "e";
  auto* switcher = world.createObject("Switch")->addComponent<Switcher>();
  Object* late = world.createObject("Late");
  late->addComponent<test::Recorder>()->label = "l";
  switcher->targets = {early, late};
  frames(1);
  early->setActive(false);
  early->setActive(true);  // off and on between frames: still listed once
  test::recorded().clear();
  frames(1);
  EXPECT_EQ(only("frame"), (Calls{"e:frame", "l:frame"}));
  test::recorded().clear();
  early->setActive(false);
  late->setActive(false);
  frames(1);
  EXPECT_EQ(only("frame"), (Calls{"l:frame"}));
  EXPECT_EQ(only("afterUpdates"), (Calls{"e:afterUpdates", "l:afterUpdates"}));
  EXPECT_EQ(switcher->frames, 3);
}

// A component off the frame pass comes back in its place when woken: one later in the order runs
// in the same pass, one earlier in the next; one woken before it has left its list, or while its
// object is off, runs once a frame all the same; one nobody wakes stays off, even when switched
// off and on.
TEST_F(LifeCycle, IdleComponentsWakeInTheirPlaceInTheOrder) {
  if (!typeRegistry().find("Sleeper")) typeRegistry().component<Sleeper>("Sleeper");
  if (!typeRegistry().find("Waker")) typeRegistry().component<Waker>("Waker");
  auto* early = world.createObject("Early")->addComponent<Sleeper>();
  auto* waker = world.createObject("Waker")->addComponent<Waker>();
  auto* late = world.createObject("Late")->addComponent<Sleeper>();
  waker->targets = {early, late};
  frames(3);
  EXPECT_EQ(early->frames, 1);
  EXPECT_EQ(late->frames, 1);
  EXPECT_TRUE(early->framesIdle());

  waker->waking = true;
  frames(1);  // late runs after its waker; early's turn had passed
  EXPECT_EQ(early->frames, 1);
  EXPECT_EQ(late->frames, 2);
  frames(1);  // early goes idle and is woken again in the same pass: still on its list
  EXPECT_EQ(early->frames, 2);
  EXPECT_EQ(late->frames, 3);
  waker->waking = false;
  frames(1);  // early, woken after it went idle, runs once; late went idle after its waker
  EXPECT_EQ(early->frames, 3);
  EXPECT_EQ(late->frames, 3);
  frames(2);
  EXPECT_EQ(early->frames, 3);
  EXPECT_EQ(late->frames, 3);

  late->object().setActive(false);
  frames(1);
  late->object().setActive(true);
  frames(2);
  EXPECT_EQ(late->frames, 3);  // nobody woke it
  late->object().setActive(false);
  frames(1);
  late->wakeFrames();
  frames(1);
  EXPECT_EQ(late->frames, 3);  // woken, but its object is off
  late->object().setActive(true);
  frames(2);
  EXPECT_EQ(late->frames, 4);
}

// Tile streaming's switch: the object and its children sleep and wake as with setActive, and the
// game's own switch is kept: what the game turned off stays off when streamed in again.
TEST_F(LifeCycle, StreamedOutObjectsSleepAndKeepTheirOwnSwitch) {
  Object* a = world.createObject("A");
  a->addComponent<test::Recorder>()->label = "a";
  Object* b = world.createObject("B", a);
  b->addComponent<test::Recorder>()->label = "b";
  frames(1);
  test::recorded().clear();
  a->setStreamedOut(true);
  EXPECT_EQ(test::recorded(), (Calls{"b:disabled", "a:disabled"}));
  EXPECT_TRUE(a->activeSelf());
  EXPECT_FALSE(b->activeInHierarchy());
  b->setActive(false);  // the game turns the child off while it is streamed out
  a->setActive(true);
  frames(2);
  EXPECT_TRUE(only("frame").empty());
  test::recorded().clear();
  a->setStreamedOut(false);
  EXPECT_EQ(test::recorded(), (Calls{"a:enabled"}));
  EXPECT_FALSE(b->activeInHierarchy());
  b->setActive(true);
  frames(1);
  EXPECT_EQ(only("frame"), (Calls{"a:frame", "b:frame"}));
}

}  // namespace
}  // namespace ravo
