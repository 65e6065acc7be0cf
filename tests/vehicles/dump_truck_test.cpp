// The dump truck's bed, cover and ram and the cabin's door, through the engine on a small quarry:
// held buttons and their limits, the hydraulic sound, the ram following the bed, the door's
// swings, and missing references.
#include <string>
#include <vector>

#include "driving_session.h"
#include "platform/audio/audio.h"
#include "support/log_capture.h"  // ravo_test_log
#include "vehicles/dump_truck.h"

namespace ravo::test {
namespace {

class Quarry : public DrivingSession {
 protected:
  void SetUp() override { start("Quarry"); }
  DumpTruck& truck() { return get<DumpTruck>("/Truck"); }
  Object& ladle() { return find("/Truck/Chassis/BedHinge/Ladle"); }
  // Read back from the rotation, so a bed lying flat may give a value just under 360 instead of 0;
  // checks near zero therefore take the smaller of the angle and 360 minus it.
  float bedAngle() { return ladle().localEulerAngles().x; }
  AudioSource& hydraulic() { return get<AudioSource>("/Truck/Hydraulic"); }
  void expectSound(float pitch, float volume) {
    EXPECT_FLOAT_EQ(hydraulic().pitch, pitch);
    EXPECT_FLOAT_EQ(hydraulic().volume, volume);
  }
};

// The bed turns about 25 degrees a second: one second gives 25, and two more would give 75 but for
// the limit at 50. Sound is checked beside each angle because it follows the held button, not the
// movement.
TEST_F(Quarry, TheBedRisesWhileHeldStopsAtItsLimitsAndHolds) {
  truck().onPointerDownRaceButton();
  seconds(1);
  EXPECT_NEAR(bedAngle(), 25, 0.5f);
  expectSound(1.35f, 0.32f);
  seconds(2);
  EXPECT_NEAR(bedAngle(), 50, 1e-3f);
  expectSound(1.35f, 0.32f);  // loud against the limit too
  EXPECT_GT(find("/Truck/Chassis/BedHinge/Ladle/Bed").position().y, 3.0f) << "the front of the bed is up";
  truck().onPointerUpRaceButton();
  seconds(1);
  EXPECT_NEAR(bedAngle(), 50, 1e-3f);
  expectSound(1, 0.18f);
  // This call starts the lowering, which goes on until TombolTurun ends it. From 50 degrees the
  // way down takes about two seconds, so the third is spent against the lower limit.
  truck().TombolNaik();
  seconds(3);
  EXPECT_NEAR(std::min(bedAngle(), 360 - bedAngle()), 0, 1e-3f);
  truck().TombolTurun();
  seconds(0.5);
  EXPECT_NEAR(std::min(bedAngle(), 360 - bedAngle()), 0, 1e-3f);
  expectSound(1, 0.18f);
}

TEST_F(Quarry, BothButtonsHeldCancelWithTheLoudSound) {
  truck().onPointerDownRaceButton();
  seconds(1);
  // About 25 degrees, well away from both limits, so a bed that stays here is held by the two
  // buttons cancelling and not by a stop.
  const float from = bedAngle();
  truck().TombolNaik();
  seconds(1);
  EXPECT_NEAR(bedAngle(), from, 1e-3f);
  expectSound(1.35f, 0.32f);
}

TEST_F(Quarry, TheChosenAxisIsTheOnlyOneThatMoves) {
  truck().myRotAxis_Ladle = DumpTruck::RotAxis_Ladle::YAxis;
  truck().onPointerDownRaceButton();
  seconds(1);
  const Vec3 e = ladle().localEulerAngles();
  EXPECT_NEAR(e.y, 25, 0.5f);
  EXPECT_NEAR(std::min(e.x, 360 - e.x), 0, 1e-3f);
  EXPECT_NEAR(std::min(e.z, 360 - e.z), 0, 1e-3f);
}

TEST_F(Quarry, TheRamHalvesKeepAimedAtEachOtherAsTheBedMoves) {
  truck().onPointerDownRaceButton();
  // About 37 degrees, short of the limit, so the aim is checked while the bed is still moving.
  seconds(1.5);
  Object& ram = find("/Truck/Chassis/Ram");
  Object& top = find("/Truck/Chassis/BedHinge/Ladle/RamTop");
  const Vec3 along = (top.position() - ram.position()).normalized();
  // Without this the aim checks could pass on a bed that never rose.
  EXPECT_GT(along.y, 0.3f) << "the bed has lifted the ram's top";
  EXPECT_TRUE(approximately(ram.rotation().forward(), along, 1e-3f));
  // Each half looks at the other, so the top's forward is the same line reversed.
  EXPECT_TRUE(approximately(top.rotation().forward(), -along, 1e-3f));
}

TEST_F(Quarry, TheCoverTurnsWhileItsControlIsOnAndSettlesWhenOff) {
  Object& cover = find("/Truck/Chassis/BedHinge/Ladle/Cover");
  truck().TombolBuka();
  seconds(1);
  // The same call switches the control off again, which freezes the target rotation; the cover
  // itself trails behind and needs the long wait below to catch up.
  truck().TombolBuka();
  EXPECT_FALSE(truck().bakBuka);
  const float target = angleBetween(Quat::identity(), truck().tRotation_cover);
  EXPECT_NEAR(target, 60, 0.5f);  // 1 degree a frame for 60 frames
  const float moving = angleBetween(Quat::identity(), cover.localRotation());
  EXPECT_GT(moving, 1.0f);
  EXPECT_LT(moving, target);
  seconds(20);
  EXPECT_NEAR(angleBetween(cover.localRotation(), truck().tRotation_cover), 0, 1.0f);
}

// Each press is held for one frame and released, so it counts once. The door opens to about 70
// degrees; ten frames into the way back it must be clear of both ends, which shows that the next
// press reverses a swing under way instead of waiting for it to finish.
TEST_F(Quarry, TheCabinDoorSwingsOpenOnItsKeyAndBackOnTheNext) {
  Object& door = find("/Truck/Chassis/Door");
  input().keyDown("O");
  frames(1);
  input().keyUp("O");
  seconds(3);
  EXPECT_NEAR(angleBetween(Quat::identity(), door.localRotation()), 70, 1.0f);
  input().keyDown("O");
  frames(1);
  input().keyUp("O");
  frames(10);  // part way back ...
  const float partWay = angleBetween(Quat::identity(), door.localRotation());
  EXPECT_LT(partWay, 69.0f);
  EXPECT_GT(partWay, 1.0f);
  input().keyDown("O");  // ... and reversed from there
  frames(1);
  input().keyUp("O");
  seconds(3);
  EXPECT_NEAR(angleBetween(Quat::identity(), door.localRotation()), 70, 1.0f);
}

// The tag is changed while the scene runs and one frame is enough for the panel to follow, so the
// truck has to look at its tag continually and not just at the start.
TEST_F(Quarry, ItsPanelShowsOnlyWhileItIsThePlayers) {
  frames(2);
  EXPECT_FALSE(find("/TruckPanel").activeSelf());
  find("/Truck").setTag("Player");
  frames(1);
  EXPECT_TRUE(find("/TruckPanel").activeSelf());
  find("/Truck").setTag("Untagged");
  frames(1);
  EXPECT_FALSE(find("/TruckPanel").activeSelf());
}

// Any one of the bed, the cover and the hydraulic sound missing, or all three: a log line for each
// missing one, naming the object, and nothing moves or sounds, whatever is held.
TEST_F(Quarry, WithAReferenceMissingItSaysWhatAndDoesNothing) {
  struct Case { const char* name; bool bed, cover, sound; std::vector<const char*> said; };
  const Case cases[] = {{"NoBed", false, true, true, {"no Ladle"}},
                        {"NoCover", true, false, true, {"no cover"}},
                        {"NoSound", true, true, false, {"no audioSourceLod"}},
                        {"Bare", false, false, false, {"no Ladle", "no cover", "no audioSourceLod"}}};
  // The four trucks share one world, so their different names keep each one's log lines apart.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    Object* root = world().createObject(c.name);
    // Kept inactive until the references and numbers are set, so the component wakes with exactly
    // the ones this case gives it.
    root->setActive(false);
    Object* bed = world().createObject("Bed", root);
    Object* sheet = world().createObject("Cover", root);
    auto* sound = root->addComponent<AudioSource>();
    // Neither the quiet pitch 1 nor the loud 1.35, so any write to the source would show.
    sound->pitch = 0.5f;
    auto* t = root->addComponent<DumpTruck>();
    if (c.bed) t->Ladle = bed;
    if (c.cover) t->cover = sheet;
    if (c.sound) t->audioSourceLod = sound;
    t->speedRear_Ladle = 25;
    t->maxValue_Ladle = 50;
    t->angelFB_cover = 2;
    root->setActive(true);
    t->onPointerDownRaceButton();
    t->TombolBuka();
    seconds(1);
    const std::string path = std::string("DumpTruck on /") + c.name;
    // Exactly one line after 60 frames: the message is not repeated each frame.
    for (const char* what : c.said) EXPECT_EQ(log.linesMentioning({path, what}).size(), 1u) << what;
    // The total rules out complaints about references that are present: "NoBed" gives one line,
    // "Bare" three.
    EXPECT_EQ(log.linesMentioning({path}).size(), c.said.size());
    EXPECT_EQ(bed->localRotation(), Quat::identity());
    EXPECT_EQ(sheet->localRotation(), Quat::identity());
    EXPECT_EQ(sound->pitch, 0.5f);
    // The stored angle has to stay at zero as well, not just the visible rotation.
    EXPECT_EQ(t->myRotation_Ladle, Vec3::zero());
  }
}

}  // namespace
}  // namespace ravo::test
