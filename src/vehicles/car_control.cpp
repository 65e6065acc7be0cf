/*
 * Finds the car when created and passes the axes to it each physics step, doing nothing when
 * either the car or the input service is missing.
 */
#include "vehicles/car_control.h"

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/packages/vehicles/car_movement.h"

namespace ravo {

void CarControl::describe(TypeBuilder<CarControl>&) {}

void CarControl::onCreated() { m_Car = object().getComponent<CarMovement>(); }

void CarControl::onPhysicsStep() {
  const Input* input = world().service<Input>();
  if (!m_Car || !input) return;
  const float h = input->axis("Horizontal");
  const float v = input->axis("Vertical");
  m_Car->Move(v, v, 0, h);
}

}  // namespace ravo
