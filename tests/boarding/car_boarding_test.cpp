// Car boarding through real trigger reports, the game's character and Sedan templates and a
// GameManager with its buttons and panels: the seven states on the clip's progress, the door,
// and the hand-over of the tag, the panels, the controls and the speed readout in one frame each
// way.
#include <vector>

#include "boarding/drive_vehicle.h"
#include "boarding_session.h"
#include "platform/physics/rigid_body.h"
#include "vehicles/vehicle_stop.h"
#include "support/log_capture.h"

namespace ravo {
namespace {

// A character 6 m to the side of a parked Sedan, with a manager holding the buttons and panels.
// Tests move the character to the door and then follow the boarding state one frame at a time.
class CarBoarding : public test::BoardingSession {
 protected:
  void SetUp() override {
    ground();
    who = &character({-6, 0, -3});
    gm = &manager();
    car = &parked("Sedan", {0, 0.75f, 0});
    frames(2);
    boarding = who->getComponent<DriveVehicle>();
  }
  Object& handle() { return *car->findChild("DoorHandle"); }
  // A signed angle: the door opens towards negative yaw, so the smallest value seen is the widest
  // opening.
  float doorYaw() { return deltaAngle(0, car->findChild("DriverDoor")->localEulerAngles().y); }
  // Puts the character beside the handle without walking it there; the three frames give physics
  // time to report that it is inside the volume.
  void standAtTheDoor() {
    who->setPosition(handle().position() + Vec3{-0.3f, 0, 0});
    frames(3);
  }
  // Judged by the tag and not by the boarding state, since the tag moves one frame after Sit is
  // reached.
  bool seated() { return car->compareTag("Player"); }

  // One frame's outcome. Both states are kept because the hand-over follows the state the frame
  // began with, not the one it ended in.
  struct Frame {
    int before, status;  // at the frame's start and end
    Vec3 at;
    float door;
    bool carIsPlayer, characterIsPlayer, mobil, player, controlled, frozen;
    bool readout;  // the car's speed readout runs
  };
  Frame look() {
    // The leading 0 only fills `before`, which run() overwrites; look() alone cannot know the
    // earlier state.
    return {0, static_cast<int>(boarding->playerCarStatus), who->position(), doorYaw(), car->compareTag("Player"),
            who->compareTag("Player"), gm->ControlMobil->activeSelf(), gm->ControlPlayer->activeSelf(),
            car->getComponent<VehicleControlUnit>()->controlled(), car->getComponent<RigidBody>()->isKinematic,
            car->getComponent<VehicleStop>()->isActiveAndEnabled()};
  }
  std::vector<Frame> run(int n) {
    std::vector<Frame> out;
    for (int i = 0; i < n; ++i) {
      const int before = static_cast<int>(boarding->playerCarStatus);
      frames(1);
      out.push_back(look());
      out.back().before = before;
    }
    return out;
  }

  Object* who = nullptr;
  Object* car = nullptr;
  GameManager* gm = nullptr;
  DriveVehicle* boarding = nullptr;
};

TEST_F(CarBoarding, StandingInTheVolumeWithTheRequestOffShowsOnlyTheCarButton) {
  standAtTheDoor();
  EXPECT_TRUE(gm->tombolCar->activeSelf());
  EXPECT_FALSE(gm->tombolBike->activeSelf());
  EXPECT_FALSE(boarding->gettingOnCar);
  gm->naikKendaraan();
  frames(1);
  EXPECT_TRUE(boarding->gettingOnCar) << "started within a physics step";
  EXPECT_FALSE(gm->tombolCar->activeSelf());
}

TEST_F(CarBoarding, LeavingTheVolumeHidesEveryButton) {
  standAtTheDoor();
  // The boat button is shown by hand, so the test fails if leaving hides only the button that the
  // car's volume had shown.
  gm->tombolBoat->setActive(true);
  who->setPosition({-30, 0, 0});
  frames(3);
  EXPECT_FALSE(gm->tombolCar->activeSelf());
  EXPECT_FALSE(gm->tombolBoat->activeSelf());
}

TEST_F(CarBoarding, ARequestMadeBeforeReachingTheVolumeStartsOnArrival) {
  // The request is made out of reach and must stay pending through these five frames without
  // starting anything.
  gm->naikKendaraan();
  frames(5);
  EXPECT_FALSE(boarding->gettingOnCar);
  standAtTheDoor();
  EXPECT_TRUE(boarding->gettingOnCar);
}

TEST_F(CarBoarding, TheStatesRunInOrderTheDoorSwingsAndControlPassesInOneFrameEachWay) {
  standAtTheDoor();
  gm->naikKendaraan();
  std::vector<Frame> in = run(60 * 6);
  // 0 -> 1 -> 2 -> 3 -> 4, never back, one step at a time.
  int last = 0;
  float widest = 0;
  size_t firstSit = in.size();
  for (size_t i = 0; i < in.size(); ++i) {
    // ASSERT rather than EXPECT, because after a skipped or reversed state the later frames would
    // only repeat the failure.
    ASSERT_TRUE(in[i].status == last || in[i].status == last + 1) << "frame " << i;
    last = in[i].status;
    widest = std::min(widest, in[i].door);
    if (last == 4 && firstSit == in.size()) firstSit = i;
    const bool handedOver = in[i].carIsPlayer;
    // Control passes one frame after the state changes. The frame that goes from 3 to 4 has before
    // = 3, so the character is still the player; the next frame has before = 4, and the car must
    // then bear the tag.
    EXPECT_EQ(handedOver, in[i].before == 4) << "from the first frame of Sit, frame " << i;
    EXPECT_NE(in[i].carIsPlayer, in[i].characterIsPlayer) << "exactly one bears \"Player\", frame " << i;
    EXPECT_EQ(in[i].mobil, handedOver);
    EXPECT_EQ(in[i].player, !handedOver);
    EXPECT_EQ(in[i].controlled, handedOver);
    EXPECT_EQ(in[i].frozen, !handedOver);
    EXPECT_EQ(in[i].readout, handedOver) << "a standing car shows no speed, frame " << i;
  }
  ASSERT_EQ(last, 4);
  EXPECT_NEAR(widest, DriveVehicle::kDoorOpen, 0.5f);
  EXPECT_NEAR(in.back().door, 0, 0.5f);
  EXPECT_EQ(who->parent(), car->findChild("SitPoint"));
  EXPECT_FALSE(who->getComponent<CapsuleCollider>()->enabled());

  // Slightly over three seconds, so that the request to get out comes after the lock-out has
  // ended.
  seconds(3.1);  // the lock-out
  gm->turunKendaraan();
  std::vector<Frame> out = run(60 * 5);
  last = 4;
  bool opened = false;
  Vec3 end;
  for (size_t i = 0; i < out.size(); ++i) {
    const int s = out[i].status;
    // The modulo joins the end of the sequence to its start: 4 may go to 5, 5 to 6, and 6 to (6 +
    // 1) % 7 = 0, which is Idle.
    ASSERT_TRUE(s == last || s == (last + 1) % 7) << "frame " << i;
    // `last` still holds the previous frame's state here, so this catches the single frame in
    // which 6 turns into 0. The run continues after that, and the final position need not be the
    // one where the sequence ended.
    if (s == 0 && last == 6) end = out[i].at;
    last = s;
    if (s == 5 || s == 6) opened = opened || out[i].door < -40;
    // Testing `before` leaves out the frame that goes from 4 to 5, in which the car still has
    // control, and includes the closing frame from 6 to 0.
    if (out[i].before >= 5) {
      EXPECT_TRUE(out[i].characterIsPlayer) << "frame " << i;
      EXPECT_FALSE(out[i].carIsPlayer);
      EXPECT_TRUE(out[i].frozen) << "frozen from the first frame of getting out";
      EXPECT_FALSE(out[i].controlled);
      EXPECT_FALSE(out[i].readout);
    }
  }
  EXPECT_EQ(last, 0);
  EXPECT_TRUE(opened);
  EXPECT_FALSE(boarding->gettingOnCar);
  EXPECT_EQ(who->parent(), nullptr);
  EXPECT_TRUE(who->getComponent<CapsuleCollider>()->enabled());
  EXPECT_FALSE(who->getComponent<RigidBody>()->isKinematic);
  EXPECT_NEAR(who->eulerAngles().x, 0, 0.01f);
  EXPECT_NEAR(who->eulerAngles().z, 0, 0.01f);
  EXPECT_LT(distance(end, handle().position()), 0.01f) << "back at the handle when the sequence ends";
}

TEST_F(CarBoarding, TurningTheRequestOffWhileClimbingInDoesNotInterruptIt) {
  standAtTheDoor();
  gm->naikKendaraan();
  frames(30);
  // Half a second after the request the climb must be under way, or the get-out request below
  // would interrupt nothing.
  ASSERT_GE(static_cast<int>(boarding->playerCarStatus), 1);
  // Clearing the timer removes the lock-out, so only the running climb can hold back the request
  // to get out.
  gm->drivingTimer = 0;
  gm->turunKendaraan();
  for (int i = 0; i < 60 * 6 && boarding->playerCarStatus != PlayerCarStatus::Sit; ++i) frames(1);
  ASSERT_EQ(boarding->playerCarStatus, PlayerCarStatus::Sit);
  // One more frame is needed because the tag moves on the first frame that begins in Sit.
  frames(1);
  EXPECT_TRUE(seated());
  frames(60 * 3);
  EXPECT_EQ(boarding->playerCarStatus, PlayerCarStatus::Idle) << "got out once the sit clip had played";
}

TEST_F(CarBoarding, AVolumeWhoseVehicleHasNoRecordShowsTheButtonButNeverStarts) {
  car->getComponent<CarComponents>()->setEnabled(false);
  world().destroy(car->getComponent<CarComponents>());
  frames(1);
  // Same order as in the test of an early request, which does start on arrival, so here the
  // missing record is what prevents it.
  gm->naikKendaraan();
  standAtTheDoor();
  frames(30);
  EXPECT_TRUE(gm->tombolCar->activeSelf());
  EXPECT_FALSE(boarding->gettingOnCar);
}

TEST_F(CarBoarding, ARecordWithoutItsSeatIsRefusedWithALineNamingTheVehicle) {
  // Created before the request so that it is listening when the refusal is logged.
  test::LogCapture log;
  // The record itself stays in place and only its seat is gone, unlike the test above, where the
  // whole component is removed.
  car->getComponent<CarComponents>()->sitPoint = nullptr;
  gm->naikKendaraan();
  standAtTheDoor();
  frames(5);
  EXPECT_FALSE(boarding->gettingOnCar);
  EXPECT_FALSE(log.linesMentioning({"DriveVehicle", car->name(), "sitPoint"}).empty());
}

}  // namespace
}  // namespace ravo
