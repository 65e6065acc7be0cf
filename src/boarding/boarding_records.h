// The boarding records: what the boarding controller (drive_vehicle.h) reads of a boardable
// vehicle, and the status of each kind's sequence.
//
// CarComponents, TrainComponents, HelicopterComponents, BoatComponents sit on the root object of
// a vehicle with a door; BikeComponents on a motorbike's; SholatComponents (sholat_components.h)
// on a prayer place. They hold data only. Beside the record, on the same root, the boarding
// controller takes the vehicle's RigidBody (not for boats) and its VehicleControlUnit, the
// controlling components it switches on and off as one.
//
// A seat (`sitPoint`) is where the seated figure's origin goes: the figure sits as the "Sitting"
// clip poses it (a 1.75 m figure: hips 0.48 m above the point, thighs forward from there, the
// top of the head 1.29 m above it, the eyes at (0, 1.19, 0.12)), so a vehicle places its seat
// from its body: the head under the roof, the thighs under the window line. The vehicle's driver
// view point (VehicleViewConfig.driverView) is at those eyes, and its steering wheel at
// (0, 0.70, 0.5) from the seat, where the hands come to rest.
#pragma once

#include <cstdint>

#include "platform/audio/audio.h"
#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/physics/collider_components.h"
#include "platform/physics/rigid_body.h"

namespace ravo {

// The seven states of a sequence through a door, and the four of one without.
enum class PlayerCarStatus : int32_t { Idle = 0, OpenDoor = 1, inCar = 2, RollDoor = 3, Sit = 4, OutCar = 5, CloseDoor = 6 };
enum class PlayerTrainStatus : int32_t { Idle = 0, OpenDoor = 1, inCar = 2, RollDoor = 3, Sit = 4, OutCar = 5, CloseDoor = 6 };
enum class PlayerHelicopterStatus : int32_t { Idle = 0, OpenDoor = 1, inCar = 2, RollDoor = 3, Sit = 4, OutCar = 5, CloseDoor = 6 };
enum class PlayerBoatStatus : int32_t { Idle = 0, OpenDoor = 1, inCar = 2, RollDoor = 3, Sit = 4, OutCar = 5, CloseDoor = 6 };
enum class PlayerBikeStatus : int32_t { Idle = 0, GettingOn = 1, Sit = 2, GettingOff = 3 };
enum class PlayerSholatStatus : int32_t { Idle = 0, GettingOn = 1, Sit = 2, GettingOff = 3 };

// The on-foot character's own parts that boarding switches off while the player is in a
// vehicle. The obstacle is whatever component keeps path-finders clear of the standing
// character (none in a scene without path-finders).
struct CharacterComponents {
  Ref<RigidBody> myRigidbody;
  Ref<Collider> myCollider;
  Ref<Component> myNavMeshObstacle;
  Ref<Component> myThirdPersonCharacter;
  Ref<Component> myThirdPersonUserControl;
  static void describe(TypeBuilder<CharacterComponents>& t);
};

// The fields every vehicle with a door shares.
class DoorVehicleRecord : public Component {
 public:
  Ref<Object> handleTrigger;  // standing point at the door handle, before boarding and after leaving
  Ref<Object> door;           // the door leaf: closed at local rotation zero, open at yaw -45
  Ref<Object> sitPoint;       // the seat; the character rides on it for the whole sequence
  Ref<Object> driver;         // kept for the scene; nothing reads it
  Ref<AudioSource> closeDoor;
  Ref<AudioSource> openDoor;
  static void describe(TypeBuilder<DoorVehicleRecord>& t);
};

class CarComponents : public DoorVehicleRecord {
 public:
  static void describe(TypeBuilder<CarComponents>& t);
};
class TrainComponents : public DoorVehicleRecord {
 public:
  static void describe(TypeBuilder<TrainComponents>& t);
};
class HelicopterComponents : public DoorVehicleRecord {
 public:
  static void describe(TypeBuilder<HelicopterComponents>& t);
};
class BoatComponents : public DoorVehicleRecord {
 public:
  static void describe(TypeBuilder<BoatComponents>& t);
};

class BikeComponents : public Component {
 public:
  Ref<Object> handleTrigger;  // standing point beside the bike
  Ref<Object> sitPoint;       // the saddle
  Ref<Object> driver;         // kept for the scene; nothing reads it
  Ref<Object> Supir;          // the bike's own rider figure, shown only while the player rides
  Ref<Object> Suara;          // the engine-sound object, shown only while the player rides
  static void describe(TypeBuilder<BikeComponents>& t);
};

}  // namespace ravo
