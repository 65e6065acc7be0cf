// VehicleVisuals: turns a vehicle's steering-wheel model with the steering angle of the
// VehicleController beside it: local z = -degreesOfRotation / 2 at full lock right (0 when the
// controller allows no steering), x and y kept.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class VehicleController;

class VehicleVisuals : public Component {
 public:
  Ref<Object> steeringWheel;       // the wheel model; may be empty
  float degreesOfRotation = 420;   // deg, lock to lock

  static void describe(TypeBuilder<VehicleVisuals>& t);

 protected:
  void onEnabled() override;
  void onFrame() override;

 private:
  Ref<VehicleController> m_vehicle;
};

}  // namespace ravo
