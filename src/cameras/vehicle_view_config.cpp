/*
 * Lists one vehicle's view settings by name for the type system, with metres as the unit of the
 * distance and the height.
 */
#include "cameras/vehicle_view_config.h"

namespace ravo {

void VehicleViewConfig::describe(TypeBuilder<VehicleViewConfig>& t) {
  t.field("driverView", &VehicleViewConfig::driverView);
  t.field("kenekView", &VehicleViewConfig::kenekView);
  t.field("viewDistance", &VehicleViewConfig::viewDistance, "m");
  t.field("onFoot", &VehicleViewConfig::onFoot);
  t.field("viewHeight", &VehicleViewConfig::viewHeight, "m");
}

}  // namespace ravo
