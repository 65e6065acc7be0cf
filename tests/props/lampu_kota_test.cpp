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

TEST_F(StreetLamp, ASceneWithoutASkyClockLeavesTheLampAsItIs) {
  world.destroy(&sky->object());  // it read 12:00: the lamp went out
  frames(2);
  shape->setActive(true);
  frames(2);
  EXPECT_TRUE(shape->activeSelf());
}

}  // namespace
}  // namespace ravo
