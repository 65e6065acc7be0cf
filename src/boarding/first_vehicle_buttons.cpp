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
  const bool another = player && first && player != first && player->getComponent<VehicleControlUnit>();
  if (another) {
    for (const Ref<Object>& b : buttons)
      if (b && b->activeSelf()) {
        b->setActive(false);
        hidden_.push_back(b);
      }
    return;
  }
  for (const Ref<Object>& b : hidden_)
    if (b) b->setActive(true);
  hidden_.clear();
}

}  // namespace ravo
