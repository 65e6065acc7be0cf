/*
 * After each round of updates, checks what kind of object carries the "Player" tag and hides or
 * shows the listed controls to match.
 */
#include "boarding/car_controls.h"

#include "platform/core/world.h"
#include "platform/packages/vehicles/motorbike_input.h"
#include "platform/packages/vehicles/vehicle_control_unit.h"
#include "vehicles/vehicle_tombol_input.h"

namespace ravo {

void CarControls::describe(TypeBuilder<CarControls>& t) { t.field("controls", &CarControls::controls); }

void CarControls::onAfterUpdates() {
  const Object* player = world().findWithTag("Player");
  // The control unit marks a vehicle, and the two input components mark those that use the shared
  // controls. Without a tagged object the test is false and the controls are shown again.
  const bool ownPanel = player && player->getComponent<VehicleControlUnit>() && !player->getComponent<VehicleTombolInput>() &&
                        !player->getComponent<MotorbikeInput>();
  if (ownPanel) hidden_.hide(controls);
  else hidden_.showAgain();
}

}  // namespace ravo
