// Street lamps following the scene's sky clock: lit from 18:00 to 05:59, switching at the hour.
#include "platform/packages/world/sky_clock.h"
#include "props/lampu_kota.h"
#include "props_world.h"

namespace ravo {
namespace {

class StreetLamp : public test::PropsWorld {
 protected:
  StreetLamp() {
    sky = world.createObject("Sky")->addComponent<SkyClock>();
    sky->dayLengthSeconds = 0;  // stands still unless a test runs it
    shape = world.createObject("Glow");
    world.createObject("Lamp")->addComponent<LampuKota>()->Shape = shape;
  }
  SkyClock* sky = nullptr;
  Object* shape = nullptr;
};

TEST_F(StreetLamp, IsLitFromSixInTheEveningToSixInTheMorning) {
  struct Case {
    int hour, minute;
    bool lit;
  };
  const Case cases[] = {{5, 59, true}, {6, 0, false}, {17, 59, false}, {18, 0, true}, {0, 0, true}, {12, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
    shape->setActive(!c.lit);
    sky->hour = c.hour;
    sky->minute = static_cast<float>(c.minute);
    world.runFrame(1.0 / 60);
    EXPECT_EQ(shape->activeSelf(), c.lit);
  }
}

TEST_F(StreetLamp, GoesOutWhenTheRunningClockReachesSix) {
  sky->hour = 5;
  sky->minute = 59.5f;
  sky->dayLengthSeconds = 1440;  // one game minute per second
  frames(15);                    // 05:59:45
  EXPECT_TRUE(shape->activeSelf());
  frames(30);                    // 06:00:15
  EXPECT_FALSE(shape->activeSelf());
}

// Lamps leave the frame pass between hours: each must still switch in the frame it did when it
// read the clock every frame. One after the sky in the frame order sees the hour the sky moved
// to; one before it sees it a frame later; one switched off over the change looks again when
// switched on.
TEST_F(StreetLamp, EveryLampSwitchesInTheFrameTheHourChanges) {
  Object* earlyShape = world.createObject("Early glow");
  auto* early = world.createObject("Early lamp")->addComponent<LampuKota>();
  early->Shape = earlyShape;
  world.destroy(&sky->object());
  sky = world.createObject("Late sky")->addComponent<SkyClock>();
  Object* streamedShape = world.createObject("Streamed glow");
  Object* streamed = world.createObject("Streamed lamp");
  streamed->addComponent<LampuKota>()->Shape = streamedShape;
  Object* lateShape = world.createObject("Late glow");
  world.createObject("Late lamp")->addComponent<LampuKota>()->Shape = lateShape;
  sky->hour = 17;
  sky->minute = 59.5f;
  sky->dayLengthSeconds = 1440;  // one game minute per second
  frames(2);
  ASSERT_FALSE(lateShape->activeSelf());
  streamed->setActive(false);
  int switchedAt = -1;
  for (int frame = 0; frame < 60; ++frame) {
    const bool litBefore = sky->hour >= 18;
    world.runFrame(1.0 / 60);
    SCOPED_TRACE("frame " + std::to_string(frame) + ", hour " + std::to_string(sky->hour));
    EXPECT_EQ(lateShape->activeSelf(), sky->hour >= 18);
    EXPECT_EQ(earlyShape->activeSelf(), litBefore);
    if (sky->hour >= 18 && switchedAt < 0) switchedAt = frame;
  }
  ASSERT_GT(switchedAt, 0);
  EXPECT_FALSE(streamedShape->activeSelf());
  streamed->setActive(true);
  frames(1);
  EXPECT_TRUE(streamedShape->activeSelf());
  streamed->setActive(false);
  streamedShape->setActive(false);  // put out while the lamp was off, within the hour
  streamed->setActive(true);
  frames(1);
  EXPECT_TRUE(streamedShape->activeSelf());
}

// While the sky's clock is switched off, nothing moves it but writes to `hour`: the lamps read
// it every frame again, and sleep again once the clock runs.
TEST_F(StreetLamp, FollowsTheHourWrittenWhileTheClockIsOff) {
  frames(2);
  sky->setEnabled(false);
  frames(1);
  for (const int hour : {20, 9, 3}) {
    sky->hour = hour;
    frames(1);
    EXPECT_EQ(shape->activeSelf(), hour < 6 || hour >= 18) << hour;
  }
  sky->setEnabled(true);
  sky->hour = 12;
  frames(2);
  EXPECT_FALSE(shape->activeSelf());
}

TEST_F(StreetLamp, ASceneWithoutASkyClockLeavesTheLampAsItIs) {
  world.destroy(&sky->object());  // it read 12:00: the lamp went out
  frames(2);
  shape->setActive(true);
  frames(2);
  EXPECT_TRUE(shape->activeSelf());
}

}  // namespace
}  // namespace ravo
