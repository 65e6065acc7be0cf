/*
 * Compares the current bearer of the "Player" tag with GameManager::Player each frame and hides or
 * restores the buttons.
 */
#include "boarding/first_vehicle_buttons.h"

#include "flow/game_manager.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/packages/vehicles/vehicle_control_unit.h"

namespace ravo {

void FirstVehicleButtons::describe(TypeBuilder<FirstVehicleButtons>& t) {
  t.field("buttons", &FirstVehicleButtons::buttons);
}

void FirstVehicleButtons::onAfterUpdates() {
  const Object* player = world().findWithTag("Player");
  const Object* first = GameManager::Player.get();
  // A character on foot bears the tag but has no VehicleControlUnit, so it does not count.
  const bool another = player && first && player != first && player->getComponent<VehicleControlUnit>();
  if (another) hidden_.hide(buttons);
  else hidden_.showAgain();
}

}  // namespace ravo
