/*
 * Turns a wheel by torque, in two parts joined by Current_Torque. Each frame reads the throttle
 * axis, sets the target torque and the drag, and moves Current_Torque towards the target; each
 * physics step applies it to the body and then limits the spin.
 */
#include "vehicles/drive_wheel.h"

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/rigid_body.h"

namespace ravo {

namespace {
constexpr float kMaxSpin = 50;  // rad/s
constexpr int kWheelLayer = 8;
}  // namespace

void Drive_Wheel::describe(TypeBuilder<Drive_Wheel>& t) {
  t.field("Drive_Flag", &Drive_Wheel::Drive_Flag);
  t.field("Max_Torque", &Drive_Wheel::Max_Torque, "N*m");
  t.field("Accelerate_Rate", &Drive_Wheel::Accelerate_Rate, "N*m/s");
  t.field("Brake_Drag", &Drive_Wheel::Brake_Drag);
  t.field("Idle_Drag", &Drive_Wheel::Idle_Drag);
}

void Drive_Wheel::onFirstFrame() {
  This_RigidBody = object().getComponent<RigidBody>();
  if (This_RigidBody) This_RigidBody->angularDrag = Idle_Drag;
  object().setLayer(kWheelLayer);
  if (auto* physics = world().service<PhysicsModule>()) {
    // These layer rules belong to the whole physics world, not to one wheel; each wheel sets the
    // same ones, so repeating them changes nothing.
    physics->setLayersCollide(0, kWheelLayer, false);
    physics->setLayersCollide(kWheelLayer, kWheelLayer, true);
  }
}

void Drive_Wheel::onFrame() {
  const Input* input = world().service<Input>();
  const float v = input ? input->axis("Vertical") : 0.0f;
  // Half throttle asks for half of Max_Torque.
  if (Drive_Flag && v > 0) Target_Torque = lerp(0, Max_Torque, v);
  if (v < 0) {
    Target_Torque = 0;
    // v is negative here, so the minus makes the drag positive: v = -0.5 gives half of Brake_Drag.
    if (This_RigidBody) This_RigidBody->angularDrag = -v * Brake_Drag;
  }
  if (v == 0) {
    Target_Torque = 0;
    if (This_RigidBody) This_RigidBody->angularDrag = Idle_Drag;
  }
  // Torque builds up at Accelerate_Rate but drops at once, so releasing the throttle or braking
  // cuts the drive without delay.
  if (Current_Torque < Target_Torque)
    Current_Torque = moveTowards(Current_Torque, Target_Torque, Accelerate_Rate * world().clock().deltaTime);
  else
    Current_Torque = Target_Torque;
}

void Drive_Wheel::onPhysicsStep() {
  auto* body = object().getComponent<RigidBody>();
  if (!body) return;
  body->addRelativeTorque({Current_Torque, 0, 0});
  const Vec3 spin = body->angularVelocity();
  // Only the length is cut and the axis of spin is kept: (60, 0, 0) becomes (50, 0, 0).
  if (spin.length() > kMaxSpin) body->setAngularVelocity(spin.normalized() * kMaxSpin);
}

}  // namespace ravo
