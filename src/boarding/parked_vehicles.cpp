/*
 * Makes one copy per entry at load and strips it of the state of a driven vehicle, which
 * DriveVehicle's hand-over later gives to the one boarded.
 */
#include "boarding/parked_vehicles.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/packages/vehicles/vehicle_control_unit.h"
#include "platform/physics/rigid_body.h"

namespace ravo {

void ParkedVehicle::describe(TypeBuilder<ParkedVehicle>& t) {
  t.field("vehicle", &ParkedVehicle::vehicle);
  t.field("position", &ParkedVehicle::position, "m");
  t.field("heading", &ParkedVehicle::heading, "deg");
}

void ParkedVehicles::describe(TypeBuilder<ParkedVehicles>& t) { t.field("vehicles", &ParkedVehicles::vehicles); }

void ParkedVehicles::onCreated() {
  int index = 0;
  for (const ParkedVehicle& v : vehicles) {
    // Counted before the template check, so a skipped entry keeps its number: if entry 2 has no
    // template, the copies end in 1 and 3.
    ++index;
    Object* copy = world().instantiate(v.vehicle, v.position, Quat::fromEuler(0, v.heading, 0));
    if (!copy) {
      logWarning("ParkedVehicles: vehicle " + std::to_string(index) + ": no template \"" + v.vehicle.name +
                 "\"; skipped");
      continue;
    }
    copy->setName("Parked" + copy->name() + std::to_string(index));
    copy->setTag("Untagged");
    // Body and control unit are both optional; a copy lacking either is still placed.
    if (auto* body = copy->getComponent<RigidBody>()) body->isKinematic = true;
    if (auto* unit = copy->getComponent<VehicleControlUnit>()) unit->setControlled(false);
  }
}

}  // namespace ravo
