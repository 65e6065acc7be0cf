#include "platform/packages/vehicles/car_movement.h"

#include <algorithm>

#include "platform/core/object.h"
#include "platform/packages/vehicles/vehicle_controller.h"

namespace ravo {

void CarMovement::describe(TypeBuilder<CarMovement>&) {}

void CarMovement::onCreated() { vehicle_ = object().getComponent<VehicleController>(); }

void CarMovement::Move(float accelerate, float footBrake, float handbrake, float steering) {
  if (!vehicle_) return;
  vehicle_->steer = std::clamp(steering, -1.0f, 1.0f);
  vehicle_->throttle = std::clamp(accelerate, 0.0f, 1.0f);
  vehicle_->brake = std::clamp(-footBrake, 0.0f, 1.0f);
  vehicle_->handbrake = clamp01(handbrake);
}

}  // namespace ravo
