// The behaviours beside a path: Space starts and drops the aircraft, the speed follows climbs and
// dives, B rolls it once, and a stopped aircraft falls spinning.
#include <cmath>

#include "paths/path_barrel_roll.h"
#include "paths/path_free_fall.h"
#include "paths/path_realistic_speed.h"
#include "paths/path_starter.h"
#include "paths_world.h"

namespace ravo {
namespace {

using Type = AirplanePath::PathLoopingType;

class Behaviours : public test::PathsWorld {
 protected:
  AirplanePath& loop() { return makePath({{0, 200, 0}, {300, 220, 300}, {600, 200, 0}, {300, 180, -300}}, Type::Looping); }
  AirplanePath& line(float climbPerMetre = 0) {
    std::vector<Vec3> at;
    for (int i = 0; i < 6; ++i) at.push_back({0, 200 + climbPerMetre * 400.0f * static_cast<float>(i), 400.0f * static_cast<float>(i)});
    return makePath(at, Type::Once);
  }
  // The aircraft's roll about its forward axis, degrees, measured from a level attitude facing
  // `along`.
  float rollAbout(const Vec3& along) const {
    const Vec3 right = (Quat::lookRotation(along).inverse() * plane->rotation()).rotate(Vec3::right());
    return std::atan2(right.y, right.x) * kRadToDeg;
  }
};

TEST_F(Behaviours, SpaceStartsTheIdlePathDropsTheFlyingAircraftAndRestartsIt) {
  AirplanePath& path = loop();
  path.object().addComponent<PathStarter>();
  path.object().addComponent<PathFreeFall>();
  frames(2);
  ASSERT_FALSE(path.Playing);
  press("Space");
  EXPECT_TRUE(path.Playing);
  EXPECT_EQ(path.Index, 0);
  frames(90);
  const Vec3 velocity = path.Velocity();
  const float bank = path.TurnRollAngle() + path.RollOffset;
  press("Space");  // stopped with the aircraft shown: it falls from the next frame on
  EXPECT_FALSE(path.Playing);
  EXPECT_TRUE(plane->activeSelf());
  Vec3 before = plane->position();
  frames(1);
  const Vec3 firstStep = (plane->position() - before) * 60.0f;
  EXPECT_NEAR(firstStep.x, velocity.x, 1.5f);
  EXPECT_NEAR(firstStep.z, velocity.z, 1.5f);
  EXPECT_NEAR(rollAbout(firstStep), bank, 2);  // falling from the last bank angle
  before = plane->position();
  frames(60);
  EXPECT_LT(plane->position().y, before.y + velocity.y - 4);  // about 5 m under a straight line in 1 s
  EXPECT_NEAR(distance(plane->position(), before), velocity.length(), 0.1f * velocity.length() + 5);
  press("Space");  // the path again, from node 0: the fall ends
  EXPECT_TRUE(path.Playing);
  EXPECT_LT(distance(plane->position(), path.nodes[0]->Position()), path.speed / 60 + 0.5f);
  frames(30);
  EXPECT_GT(plane->position().y, 150);  // flying the path, not falling
}

TEST_F(Behaviours, WithoutAFreeFallSpaceDoesNothingWhileThePathFlies) {
  AirplanePath& path = loop();
  path.playAtStart = true;
  path.object().addComponent<PathStarter>();
  frames(10);
  press("Space");
  EXPECT_TRUE(path.Playing);
  frames(10);
  EXPECT_TRUE(path.Playing);
}

TEST_F(Behaviours, AnAircraftHiddenAtTheEndOfItsPathDoesNotFallAndAShownOneFallsFromThere) {
  for (bool hide : {true, false}) {
    SCOPED_TRACE(hide ? "hidden" : "shown");
    AirplanePath& path = makePath({{0, 300, 0}, {0, 300, 50}}, Type::Once, true);
    path.deactivatePlaneOnStop = hide;
    path.object().addComponent<PathFreeFall>();
    int frame = 0;
    while (frame++ < 300 && (frame < 3 || path.Playing)) frames(1);
    ASSERT_FALSE(path.Playing);
    const Vec3 end = plane->position();
    frames(60);
    EXPECT_EQ(plane->activeSelf(), !hide);
    if (hide) EXPECT_EQ(plane->position(), end);
    else EXPECT_LT(plane->position().y, end.y - 3);
    world.destroy(&path.object());
    world.destroy(plane);
    frames(1);
  }
}

TEST_F(Behaviours, DuringAFallTheSpinRateGrowsByRollWhenFallingUpTo360DegreesPerSecond) {
  AirplanePath& path = line();
  path.object().addComponent<PathFreeFall>();
  path.playAtStart = true;
  frames(30);
  path.StopPath(false);
  struct Sample {
    int frame;
    float rate;  // deg/s
  };
  const Sample samples[] = {{60, 100}, {120, 200}, {180, 300}, {240, 360}, {480, 360}};
  int frame = 0;
  Vec3 last = plane->position();
  float lastRoll = 0;
  for (const Sample& s : samples) {
    while (frame < s.frame) {
      last = plane->position();
      frames(1);
      ++frame;
      if (frame == s.frame - 1) lastRoll = rollAbout(plane->position() - last);
    }
    const float roll = rollAbout(plane->position() - last);
    EXPECT_NEAR(deltaAngle(lastRoll, roll) * 60, s.rate, 4) << "at frame " << s.frame;
  }
}

TEST_F(Behaviours, TheSpeedDropsInAClimbButNeverBelowMinSpeedAndIsRestoredOnStop) {
  AirplanePath& path = line(1.5f);  // climbing at about 56 degrees
  auto* speed = path.object().addComponent<PathRealisticSpeed>();
  path.playAtStart = true;
  frames(2);
  float lowest = path.speed;
  for (int i = 0; i < 600 && path.Playing; ++i) {
    frames(1);
    lowest = std::min(lowest, path.speed);
  }
  EXPECT_EQ(lowest, speed->minSpeed);
  path.StopPath();
  EXPECT_EQ(path.speed, 100);
}

TEST_F(Behaviours, TheSpeedGrowsInADiveAndHoldsInLevelFlight) {
  struct Case {
    const char* name;
    float climbPerMetre;
    float low, high;  // speed after 3 s
  };
  const Case cases[] = {{"level", 0, 99.9f, 100.1f}, {"diving", -0.4f, 104, 140}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AirplanePath& path = line(c.climbPerMetre);
    path.object().addComponent<PathRealisticSpeed>();
    path.playAtStart = true;
    frames(180);
    ASSERT_TRUE(path.Playing);
    EXPECT_GE(path.speed, c.low);
    EXPECT_LE(path.speed, c.high);
    world.destroy(&path.object());
    world.destroy(plane);
    frames(1);
  }
}

TEST_F(Behaviours, ARealisticSpeedWithoutAPathWarnsOnceAndSwitchesItselfOff) {
  auto* speed = world.createObject("Lonely")->addComponent<PathRealisticSpeed>();
  frames(5);
  EXPECT_FALSE(speed->enabled());
  EXPECT_EQ(count("Place the PathRealisticSpeed on the same object as the AiplanePath script"), 1);
}

TEST_F(Behaviours, BRollsTheAircraftOnceInTwoSecondsAndIsNotRestartedMidRoll) {
  AirplanePath& path = line();
  path.object().addComponent<PathBarrelRoll>();
  path.playAtStart = true;
  frames(5);
  press("B");
  EXPECT_EQ(path.RollOffset, 0);  // the first step comes next frame
  frames(30);
  EXPECT_NEAR(path.RollOffset, 90, 0.1f);
  frames(1);  // the path placed the aircraft before the roll stepped: it shows the last frame's roll
  EXPECT_NEAR(plane->right().y, 1, 1e-3f);  // a quarter roll: right wing up
  EXPECT_NEAR(path.RollOffset, 93, 0.1f);
  frames(28);
  press("B");  // the 60th step: half way, and B changes nothing
  EXPECT_NEAR(path.RollOffset, 180, 0.1f);
  frames(58);
  EXPECT_NEAR(path.RollOffset, 354, 0.1f);
  frames(3);
  EXPECT_EQ(path.RollOffset, 0);
  press("B");  // a new roll once the last has ended
  frames(30);
  EXPECT_NEAR(path.RollOffset, 90, 0.1f);
}

TEST_F(Behaviours, BDoesNothingOnAnIdlePathAndARollOutlivesAStop) {
  AirplanePath& path = line();
  path.object().addComponent<PathBarrelRoll>();
  frames(2);
  press("B");
  frames(10);
  EXPECT_EQ(path.RollOffset, 0);
  path.StartPath();
  press("B");
  frames(20);
  path.StopPath();
  frames(20);
  EXPECT_NEAR(path.RollOffset, 120, 0.1f);
  frames(90);
  EXPECT_EQ(path.RollOffset, 0);
}

}  // namespace
}  // namespace ravo
