/*
 * Registers the fields of the boarding records, each under a text name equal to its member's name.
 * The four vehicles with a door add no fields of their own and take over the shared list through
 * inherits. The bike's record has no door and lists its own fields.
 */
#include "boarding/boarding_records.h"

namespace ravo {

void CharacterComponents::describe(TypeBuilder<CharacterComponents>& t) {
  t.field("myRigidbody", &CharacterComponents::myRigidbody);
  t.field("myCollider", &CharacterComponents::myCollider);
  t.field("myNavMeshObstacle", &CharacterComponents::myNavMeshObstacle);
  t.field("myThirdPersonCharacter", &CharacterComponents::myThirdPersonCharacter);
  t.field("myThirdPersonUserControl", &CharacterComponents::myThirdPersonUserControl);
}

// Serves the four records below as well, so a field registered here reaches all of them.
void DoorVehicleRecord::describe(TypeBuilder<DoorVehicleRecord>& t) {
  t.field("handleTrigger", &DoorVehicleRecord::handleTrigger);
  t.field("door", &DoorVehicleRecord::door);
  t.field("sitPoint", &DoorVehicleRecord::sitPoint);
  t.field("driver", &DoorVehicleRecord::driver);
  t.field("closeDoor", &DoorVehicleRecord::closeDoor);
  t.field("openDoor", &DoorVehicleRecord::openDoor);
}

void CarComponents::describe(TypeBuilder<CarComponents>& t) { t.inherits<DoorVehicleRecord>(); }
void TrainComponents::describe(TypeBuilder<TrainComponents>& t) { t.inherits<DoorVehicleRecord>(); }
void HelicopterComponents::describe(TypeBuilder<HelicopterComponents>& t) { t.inherits<DoorVehicleRecord>(); }
void BoatComponents::describe(TypeBuilder<BoatComponents>& t) { t.inherits<DoorVehicleRecord>(); }

// BikeComponents derives straight from Component, so its handleTrigger, sitPoint and driver are
// members separate from the door record's and are registered again here.
void BikeComponents::describe(TypeBuilder<BikeComponents>& t) {
  t.field("handleTrigger", &BikeComponents::handleTrigger);
  t.field("sitPoint", &BikeComponents::sitPoint);
  t.field("driver", &BikeComponents::driver);
  t.field("Supir", &BikeComponents::Supir);
  t.field("Suara", &BikeComponents::Suara);
}

}  // namespace ravo
