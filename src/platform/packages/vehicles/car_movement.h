// CarMovement: the path package's car-movement component, on a car driven by a VehicleController.
//
// Move takes the four pedal and wheel values of one physics step and writes them to the controls
// record of the vehicle controller on the same object: positive accelerate drives forward,
// negative foot brake brakes (its magnitude), handbrake 0..1, steering -1 left .. 1 right.
// Out-of-range values are clamped.
// Without a vehicle controller on the object it does nothing.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class VehicleController;

class CarMovement : public Component {
 public:
  void Move(float accelerate, float footBrake, float handbrake, float steering);

  static void describe(TypeBuilder<CarMovement>& t);

 protected:
  void onCreated() override;

 private:
  Ref<VehicleController> vehicle_;
};

}  // namespace ravo
