// VehicleViewConfig: where the camera views sit for one drivable vehicle (on its root object):
// the driver's eye point for the driver's-seat view, and the chase and orbit distance and height.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class VehicleViewConfig : public Component {
 public:
  Ref<Object> driverView;    // the driver's eye point: the seated driver's eyes (boarding_records.h)
  Ref<Object> kenekView;     // the conductor's place; no view reads it
  float viewDistance = 10;   // m, chase and orbit distance
  float viewHeight = 3.5f;   // m, chase height
  bool onFoot = false;       // a person, not a vehicle: key C crouches, so it leaves the views alone

  static void describe(TypeBuilder<VehicleViewConfig>& t);
};

}  // namespace ravo
