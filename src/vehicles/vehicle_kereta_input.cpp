/*
 * Copies two sliders and one input axis into a vehicle controller's controls at each physics step,
 * keeping nothing between steps but its references.
 */
#include "vehicles/vehicle_kereta_input.h"

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/packages/vehicles/vehicle_controller.h"
#include "platform/ui/ui_controls.h"

namespace ravo {

namespace {
float valueOf(const Ref<Slider>& slider) { return slider ? slider->value() : 0.0f; }
}  // namespace

void VehicleKeretaInput::describe(TypeBuilder<VehicleKeretaInput>& t) {
  t.field("target", &VehicleKeretaInput::target);
  t.field("mainSlider", &VehicleKeretaInput::mainSlider);
  t.field("breakSlider", &VehicleKeretaInput::breakSlider);
}

void VehicleKeretaInput::onEnabled() {
  if (!target) target = object().getComponent<VehicleController>();
}

void VehicleKeretaInput::onPhysicsStep() {
  if (!target) return;
  const Input* input = world().service<Input>();
  // Without an Input service the handbrake reads 0, and a negative axis is cut to 0.
  const float handbrake = clamp01(input ? input->axis("Jump") : 0.0f);
  // Fields are set one by one because assigning the whole record would overwrite steer. Slider
  // values pass unclamped.
  target->controls.throttle = valueOf(mainSlider);
  target->controls.brake = valueOf(breakSlider);
  target->controls.handbrake = handbrake;
}

}  // namespace ravo
