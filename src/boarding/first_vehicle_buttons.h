// FirstVehicleButtons: hides the dashboard buttons that work the first vehicle's lamps and
// wipers (the GameManager keeps the lamps of the vehicle it made for the whole scene) while the
// player drives another vehicle, where pressing them would change nothing in sight; they come
// back as soon as the player is on foot or in that first vehicle again. It shows again only
// what it hid itself. Checked after all updates, so it follows the "Player" tag boarding moved.
#pragma once

#include <vector>

#include "boarding/hidden_controls.h"
#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class FirstVehicleButtons : public Component {
 public:
  std::vector<Ref<Object>> buttons;

  static void describe(TypeBuilder<FirstVehicleButtons>& t);

 protected:
  void onAfterUpdates() override;

 private:
  HiddenControls hidden_;
};

}  // namespace ravo
