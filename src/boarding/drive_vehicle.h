// DriveVehicle: the boarding controller on the on-foot character. It moves the player into a
// vehicle and out again, handing over the "Player" tag, the control panel and the vehicle's
// controlling components.
//
// Request detection (each physics step the character stays in a trigger volume, bike, car,
// helicopter, train, boat in that order): a volume tagged "BikeTrigger", "CarTrigger",
// "HelicopterTrigger", "TrainTrigger" or "BoatTrigger" shows that kind's get-in button of the
// GameManager; when the player has asked to be in a vehicle (GameManager.driving) and the
// volume's root object has the kind's record, the record, the root's RigidBody (not for a
// boat) and its VehicleControlUnit are stored, the handle point, seat (and door) copied, the
// kind's flag set and the button hidden. A request made before reaching a volume so starts on
// arrival. Leaving a volume of any of those tags, or "PlaneTrigger", hides all six buttons.
// A record without its handle point or seat is refused with a log line naming the object.
//
// Every frame the first running kind (car, train, helicopter, boat, bike, prayer place) takes
// one step of its state machine, advanced on the animator's clip progress (the normalized time
// of layer 0's current state):
//   door kinds  Idle -> OpenDoor -> inCar -> RollDoor -> Sit -> OutCar -> CloseDoor -> Idle
//               walk to the handle, door to -45 deg past 0.6, climb to the seat past 0.3, door
//               back past 0.5, seated, out (door open past 0.1, back to the handle past 0.3),
//               door shut past 0.2 and done past 0.5; "CarStatus" 1..6, "DriveCar", "Drive Car"
//   bike        Idle -> GettingOn -> Sit -> GettingOff -> Idle; the saddle past 0.4, off past
//               0.8; the rider figure swaps in while riding; "BikeStatus" 1..3, "DriveBike"
//   prayer      the same four states on SholatComponents; "SholatStatus" 0..2, "DriveSholat".
//               Nothing in the game starts it: a script sets gettingOnSholat and
//               sholatComponents from the console.
// From the first frame of Sit the vehicle's root bears "Player", the character "Untagged", the
// kind's panel shows instead of ControlPlayer and the control unit is on (the body simulated,
// except a boat's, which is never touched); from the first frame of getting out all of it is
// handed back and the body frozen. Each hand-over is made once, on that first frame, not again
// every frame: so what the game does to the driven vehicle meanwhile stands (the finish brakes
// it to rest with its controller off; Example freezes its body). The character rides on the seat for the whole sequence with
// its own motor, input, obstacle and collider off and its body kinematic (ComponentsStatus).
//
// startSeated: the scene begins with the player already in the vehicle the GameManager made
// (the object tagged "Player" before the first frame), as at the end of a car boarding, with
// the request on; so getting out is the first thing the player can do.
#pragma once

#include "boarding/boarding_records.h"
#include "boarding/sholat_components.h"
#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/packages/vehicles/vehicle_control_unit.h"

namespace ravo {

class GameManager;

class DriveVehicle : public Component {
 public:
  CharacterComponents characterComponents;
  Ref<Object> Player;  // bears "Player" while the player is on foot
  Ref<Object> Sopir;   // the character's visible figure, hidden while riding a bike
  bool startSeated = false;

  // Rates and angles of the motion steps.
  static constexpr float kApproachSpeed = 3;       // m/s
  static constexpr float kApproachTurn = 250;      // deg/s
  static constexpr float kSeatTurn = 500;          // deg/s
  static constexpr float kDoorOpen = -45;          // deg of yaw
  static constexpr float kDoorOpenRate = 300, kDoorRate = 250;  // deg/s

  void ComponentsStatus(bool active);
  void GetinCar();
  void GetinTrain();
  void GetinHelicopter();
  void GetinBoat();
  void GetinBike();
  void GetinSholat();

  // Run-time state, listed with the fields so the console can read it (and start the prayer).
  PlayerCarStatus playerCarStatus = PlayerCarStatus::Idle;
  PlayerTrainStatus playerTrainStatus = PlayerTrainStatus::Idle;
  PlayerHelicopterStatus playerHelicopterStatus = PlayerHelicopterStatus::Idle;
  PlayerBoatStatus playerBoatStatus = PlayerBoatStatus::Idle;
  PlayerBikeStatus playerBikeStatus = PlayerBikeStatus::Idle;
  PlayerSholatStatus playerSholatStatus = PlayerSholatStatus::Idle;
  bool gettingOnBike = false, gettingOnCar = false, gettingOnTrain = false, gettingOnBoat = false,
       gettingOnHelicopter = false, gettingOnSholat = false;
  Ref<SholatComponents> sholatComponents;

  static void describe(TypeBuilder<DriveVehicle>& t);

 protected:
  void onFirstFrame() override;
  void onFrame() override;
  void onTriggerEntered(const CollisionReport& report) override { detectRequest(report); }
  void onTriggerStayed(const CollisionReport& report) override { detectRequest(report); }
  void onTriggerLeft(const CollisionReport& report) override;

 private:
  // What a door kind differs in: its panel and whether leaving freezes its body.
  struct DoorKind {
    Ref<Object> GameManager::*panel;
    bool touchesBody;
  };
  template <class Status, class Record>
  void stepThroughDoor(Status& status, bool& running, Record& record, const DoorKind& kind);
  void handOver(Component& record, Ref<Object> GameManager::*panel, bool touchesBody, bool seated);
  void handOverBike(bool riding);
  template <class Record>
  void detectBranch(const CollisionReport& report, const char* tag, Ref<Object> GameManager::*button,
                    Ref<Record>& stored, bool& running, bool withBody);
  void detectRequest(const CollisionReport& report);
  void seatInStartingVehicle();

  // Motion steps, per frame.
  void approach(const Object& point);
  bool reached(const Object& point) const;
  float clipProgress() const;
  void restartClip();
  void swingDoor(Object* leaf, float yaw, float degreesPerSecond);
  void standUp();
  void attachTo(Object& seat);
  void detach();
  void show(Ref<Object> GameManager::*item, bool visible);
  void play(const Ref<AudioSource>& sound);

  GameManager* gameManager = nullptr;
  Ref<Animator> m_Animator;
  Ref<Object> handleTrigger, door, sitPoint;
  Ref<CarComponents> carComponents;
  Ref<TrainComponents> trainComponents;
  Ref<HelicopterComponents> helicopterComponents;
  Ref<BoatComponents> boatComponents;
  Ref<BikeComponents> bikeComponents;
  Ref<RigidBody> rb;                    // the boarded vehicle's body (none for a boat)
  Ref<VehicleControlUnit> controlUnit;  // its controlling components, as one
  bool handedOver_ = false;             // the seated switches are in force
};

}  // namespace ravo
