/*
 * Turns player input into one controls record per physics step. steerValue() picks between the
 * on-screen wheel and the axis by the stored mode, while pedalsFor() turns one vertical axis into
 * throttle and brake according to the vehicle's present motion. The two static functions depend
 * only on their arguments, so the rules can be tried without a scene.
 */
#include "vehicles/vehicle_tombol_input.h"

#include <algorithm>
#include <string>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/input_controls.h"
#include "platform/packages/vehicles/vehicle_controller.h"
#include "platform/prefs/stored_preferences.h"
#include "vehicles/setir.h"

namespace ravo {

namespace {
constexpr float kAxisThreshold = 0.1f;   // axis units
constexpr float kSpeedThreshold = 0.1f;  // m/s

float axisValue(const Input* input, std::string_view name) { return input ? input->axis(name) : 0.0f; }
}  // namespace

void VehicleTombolInput::describe(TypeBuilder<VehicleTombolInput>& t) {
  t.field("target", &VehicleTombolInput::target);
  t.field("steeringWheelController", &VehicleTombolInput::steeringWheelController);
}

// Forward motion is tested first, since the same backward input means brake there and reverse
// otherwise: -0.5 at 5 m/s gives brake 0.5, but at 0 m/s throttle -0.5. Input 0.8 at -2 m/s gives
// brake 0.8, and throttle 0.8 once the speed is back within 0.1 of zero. The axis threshold does
// not apply while rolling forward.
VehicleTombolInput::Pedals VehicleTombolInput::pedalsFor(float vertical, float forwardSpeed) {
  const float forward = std::clamp(vertical, 0.0f, 1.0f);
  const float backward = std::clamp(-vertical, 0.0f, 1.0f);
  if (forwardSpeed > kSpeedThreshold) return {forward, backward};
  if (backward > kAxisThreshold) return {-backward, 0};
  if (forward > kAxisThreshold) return forwardSpeed < -kSpeedThreshold ? Pedals{0, forward} : Pedals{forward, 0};
  return {};
}

// The empty mode counts as a wheel mode, so a missing preferences service also selects the wheel.
bool VehicleTombolInput::steersWithWheel(std::string_view mode) {
  return mode.empty() || mode == "Kiri" || mode == "Kanan";
}

void VehicleTombolInput::onEnabled() {
  if (!target) target = object().getComponent<VehicleController>();
}

void VehicleTombolInput::onFirstFrame() {
  // If the tagged object has no Setir, the reference ends up empty and steerValue() falls back to
  // the axis.
  if (Object* wheel = world().findWithTag("Setir")) steeringWheelController = wheel->getComponent<Setir>();
  if (steeringMode() != "Tilt") return;
  if (auto* tilt = object().getComponentInParent<TiltInput>()) tilt->setEnabled(true);
}

std::string_view VehicleTombolInput::steeringMode() const {
  const auto* prefs = world().service<StoredPreferences>();
  return prefs ? std::string_view(prefs->readString("Setir")) : std::string_view();
}

float VehicleTombolInput::steerValue() const {
  const float axis = std::clamp(axisValue(world().service<Input>(), "Horizontal"), -1.0f, 1.0f);
  if (!steersWithWheel(steeringMode()) || !steeringWheelController) return axis;
  // The wheel steers while it is held or turned; let go and centred, keys and a gamepad steer
  // (a desktop player in the wheel mode is not left without steering).
  const float wheel = steeringWheelController->GetInput();
  // A wheel held exactly at centre also reads 0, so isPressed() is needed to keep the axis from
  // taking over under the finger.
  return wheel != 0 || steeringWheelController->isPressed() ? wheel : axis;
}

void VehicleTombolInput::onPhysicsStep() {
  if (!target) return;
  const Input* input = world().service<Input>();
  const float steer = steerValue();
  const float handbrake = clamp01(axisValue(input, "Jump"));
  const Pedals pedals = pedalsFor(axisValue(input, "Vertical"), target->forwardSpeed());
  target->controls = {steer, pedals.throttle, pedals.brake, handbrake};
}

}  // namespace ravo
