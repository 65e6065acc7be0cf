// The four blinkers in a running world: the first toggle in the blinker's first frame, then one
// toggle per period.
#include <functional>
#include <string>

#include "platform/core/log.h"
#include "props/blinking.h"
#include "props/lampu_reting.h"
#include "props/lampu_strobo.h"
#include "props/warning_bbm.h"
#include "props_world.h"

namespace ravo {
namespace {

using BlinkerTest = test::PropsWorld;

struct BlinkerCase {
  const char* name;
  std::function<Blinker*(Object*)> add;
  // One toggle in the first frame plus one per full period in the 119 frames after it: at 0.25 s,
  // 119 / 60 = 1.98 s holds 7 periods, so 1 + 7 = 8.
  int togglesIn2Seconds;  // at 60 frames per second, the first frame included
};

Blinker* addStrobe(Object* o, float interval) {
  auto* strobe = o->addComponent<LampuStrobo>();
  strobe->interval = interval;
  return strobe;
}

const BlinkerCase kBlinkers[] = {
    {"LampuReting", [](Object* o) { return o->addComponent<LampuReting>(); }, 10},
    {"Blinking", [](Object* o) { return o->addComponent<Blinking>(); }, 4},
    {"WarningBBM", [](Object* o) { return o->addComponent<WarningBBM>(); }, 2},
    {"LampuStrobo 0.25 s", [](Object* o) { return addStrobe(o, 0.25f); }, 8},
};

TEST_F(BlinkerTest, AHiddenLabelIsShownInTheFirstFrameThenTogglesOncePerPeriod) {
  for (const BlinkerCase& c : kBlinkers) {
    SCOPED_TRACE(c.name);
    Object* label = world.createObject(std::string("Label ") + c.name);
    // Starting hidden makes the first toggle a switch to shown. Each case has its own label,
    // because blinkers of earlier cases stay in this world.
    label->setActive(false);
    c.add(world.createObject(std::string("Blinker ") + c.name))->flashing_Label = label;
    world.runFrame(1.0 / 60);
    EXPECT_TRUE(label->activeSelf());
    int toggles = 1;
    for (int frame = 1; frame < 120; ++frame) {
      const bool before = label->activeSelf();
      world.runFrame(1.0 / 60);
      // Adds 1 when this frame changed the label; the count starts at 1 for the toggle checked
      // above.
      toggles += label->activeSelf() != before;
    }
    EXPECT_EQ(toggles, c.togglesIn2Seconds);
  }
}

TEST_F(BlinkerTest, AShownLabelIsHiddenInTheFirstFrame) {
  Object* label = world.createObject("Label");
  world.createObject("Lamp")->addComponent<LampuReting>()->flashing_Label = label;
  world.runFrame(1.0 / 60);
  EXPECT_FALSE(label->activeSelf());
}

class BlinkerWarnings : public BlinkerTest {
 protected:
  BlinkerWarnings() {
    sink = addLogSink([this](LogLevel level, std::string_view text) {
      if (level == LogLevel::Warning) warnings.emplace_back(text);
    });
  }
  // The sink captures this fixture, so it has to go before `warnings` is destroyed; the base
  // class's world is torn down later and can no longer reach it.
  ~BlinkerWarnings() override { removeLogSink(sink); }
  std::vector<std::string> warnings;
  int sink = 0;
};

TEST_F(BlinkerWarnings, AStrobeWithoutAPositiveIntervalIsReportedAndTogglesOnce) {
  Object* label = world.createObject("Beacon");
  addStrobe(world.createObject("Strobe"), 0)->flashing_Label = label;
  frames(60);
  // The label starts shown, so one toggle leaves it hidden and a second would bring it back. One
  // warning after 60 frames means it is not repeated each frame.
  EXPECT_FALSE(label->activeSelf());
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("/Strobe"), std::string::npos);
}

TEST_F(BlinkerWarnings, ABlinkerThatWouldHideItselfIsReported) {
  Object* group = world.createObject("Group");
  Object* inside = world.createObject("Inside", group);
  // Hiding Group would also switch off Inside and the blinker on it. Beside is not under the
  // object it blinks, so it adds no second warning.
  inside->addComponent<Blinking>()->flashing_Label = group;
  world.createObject("Beside")->addComponent<Blinking>()->flashing_Label = inside;
  world.runFrame(1.0 / 60);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("Blinking on /Group/Inside"), std::string::npos);
}

}  // namespace
}  // namespace ravo
