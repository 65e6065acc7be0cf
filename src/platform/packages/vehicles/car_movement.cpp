/*
 * Forwards pedal and wheel values to the vehicle controller found once at creation, replacing its
 * whole controls record on each call.
 */
#include "platform/packages/vehicles/car_movement.h"

#include <algorithm>

#include "platform/core/object.h"
#include "platform/packages/vehicles/vehicle_controller.h"

namespace ravo {

void CarMovement::describe(TypeBuilder<CarMovement>&) {}

void CarMovement::onCreated() { vehicle_ = object().getComponent<VehicleController>(); }

void CarMovement::Move(float accelerate, float footBrake, float handbrake, float steering) {
  if (!vehicle_) return;
  // A negative accelerate gives zero throttle, never reverse; foot brake -0.4 becomes brake 0.4.
  vehicle_->controls = {std::clamp(steering, -1.0f, 1.0f), std::clamp(accelerate, 0.0f, 1.0f),
                        std::clamp(-footBrake, 0.0f, 1.0f), clamp01(handbrake)};
}

}  // namespace ravo
