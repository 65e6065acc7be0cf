/*
 * Enters the boarding types in the shared type registry under their text names, so that the
 * reflection code can find them. The two templates build the name tables for the status enums, and
 * registerBoardingTypes then adds components, enums and records in one pass. It can be called more
 * than once.
 */
#include "boarding/register_boarding_types.h"

#include "boarding/anime.h"
#include "boarding/boarding_records.h"
#include "boarding/drive_vehicle.h"
#include "boarding/car_controls.h"
#include "boarding/first_vehicle_buttons.h"
#include "boarding/hide_while_shown.h"
#include "boarding/parked_vehicles.h"
#include "boarding/sholat_components.h"
#include "boarding/third_person_character.h"
#include "boarding/third_person_user_control.h"
#include "boarding/waypoint_figure.h"
#include "platform/core/reflection.h"

namespace ravo {

namespace {
// One table serves the four door enums because they use the same enumerator names. An enum lacking
// one of the seven would fail to compile here.
template <class E>
std::vector<std::pair<std::string, E>> doorStates() {
  return {{"Idle", E::Idle}, {"OpenDoor", E::OpenDoor}, {"inCar", E::inCar}, {"RollDoor", E::RollDoor},
          {"Sit", E::Sit}, {"OutCar", E::OutCar}, {"CloseDoor", E::CloseDoor}};
}
template <class E>
std::vector<std::pair<std::string, E>> seatStates() {
  return {{"Idle", E::Idle}, {"GettingOn", E::GettingOn}, {"Sit", E::Sit}, {"GettingOff", E::GettingOff}};
}
}  // namespace

void registerBoardingTypes() {
  TypeRegistry& r = typeRegistry();
  // The first type registered below stands for the whole set, so a second call returns before it
  // adds anything twice. Moving or renaming that entry means changing this test too.
  if (r.find("ThirdPersonCharacter")) return;  // already done
  r.component<ThirdPersonCharacter>("ThirdPersonCharacter");
  r.component<ThirdPersonUserControl>("ThirdPersonUserControl");
  r.component<CharacterWalk>("CharacterWalk");
  r.component<BicycleRun>("BicycleRun");
  r.component<Anime>("Anime");
  r.component<SholatComponents>("SholatComponents");
  r.enumeration<PlayerCarStatus>("PlayerCarStatus", doorStates<PlayerCarStatus>());
  r.enumeration<PlayerTrainStatus>("PlayerTrainStatus", doorStates<PlayerTrainStatus>());
  r.enumeration<PlayerHelicopterStatus>("PlayerHelicopterStatus", doorStates<PlayerHelicopterStatus>());
  r.enumeration<PlayerBoatStatus>("PlayerBoatStatus", doorStates<PlayerBoatStatus>());
  r.enumeration<PlayerBikeStatus>("PlayerBikeStatus", seatStates<PlayerBikeStatus>());
  r.enumeration<PlayerSholatStatus>("PlayerSholatStatus", seatStates<PlayerSholatStatus>());
  r.record<CharacterComponents>("CharacterComponents");
  // The base that detectBranch tests for before it copies a record's door.
  r.abstractComponent<DoorVehicleRecord>("DoorVehicleRecord");
  r.component<CarComponents>("CarComponents");
  r.component<TrainComponents>("TrainComponents");
  r.component<HelicopterComponents>("HelicopterComponents");
  r.component<BoatComponents>("BoatComponents");
  r.component<BikeComponents>("BikeComponents");
  r.component<DriveVehicle>("DriveVehicle");
  r.record<ParkedVehicle>("ParkedVehicle");
  r.component<ParkedVehicles>("ParkedVehicles");
  r.component<HideWhileShown>("HideWhileShown");
  r.component<CarControls>("CarControls");
  r.component<FirstVehicleButtons>("FirstVehicleButtons");
}

}  // namespace ravo
