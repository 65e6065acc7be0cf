/*
 * Walks the list of parts to switch them together or to report whether they are all on, choosing
 * for each part between its own switch and its enabled flag.
 */
#include "platform/packages/vehicles/vehicle_control_unit.h"

#include <algorithm>

namespace ravo {

namespace {
// Null when the part does not implement the switch.
ControlSwitch* switchOf(Component& part) { return dynamic_cast<ControlSwitch*>(&part); }
}  // namespace

void VehicleControlUnit::describe(TypeBuilder<VehicleControlUnit>& t) { t.field("parts", &VehicleControlUnit::parts); }

void VehicleControlUnit::setControlled(bool controlled) {
  for (const Ref<Component>& part : parts) {
    if (!part) continue;
    if (ControlSwitch* s = switchOf(*part))
      s->setControlled(controlled);
    else
      part->setEnabled(controlled);
  }
}

// Missing parts count as on, so an empty list reports true.
bool VehicleControlUnit::controlled() const {
  return std::all_of(parts.begin(), parts.end(), [](const Ref<Component>& part) {
    if (!part) return true;
    const ControlSwitch* s = switchOf(*part);
    return s ? s->controlled() : part->enabled();
  });
}

}  // namespace ravo
