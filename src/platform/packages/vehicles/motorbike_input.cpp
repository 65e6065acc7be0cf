/*
 * Samples the named input axes once per physics step and overwrites the target motorbike's whole
 * controls record with them.
 */
#include "platform/packages/vehicles/motorbike_input.h"

#include <string_view>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/packages/vehicles/motorbike_controller.h"

namespace ravo {

void MotorbikeInput::describe(TypeBuilder<MotorbikeInput>& t) { t.field("target", &MotorbikeInput::target); }

void MotorbikeInput::onEnabled() {
  // A target that is already set is kept.
  if (!target) target = object().getComponent<MotorbikeController>();
}

void MotorbikeInput::onPhysicsStep() {
  if (!target) return;
  const Input* input = world().service<Input>();
  // Without an input service each axis reads 0, so old controls are cleared.
  const auto axis = [input](std::string_view name) { return input ? input->axis(name) : 0.0f; };
  target->controls = {axis("Horizontal"), axis("Vertical"), axis("Jump"), 0};
}

}  // namespace ravo
