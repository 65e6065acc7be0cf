// VehicleTombolInput: the input adapter of a drivable road vehicle, beside its VehicleController.
//
// Every physics step it writes steer, throttle, brake and handbrake to `target`'s controls record,
// which acts in that same step (vehicle_controls.h). The steer source follows the stored steering
// mode (preference "Setir", read anew each step): "", "Kiri" and "Kanan" take the on-screen
// wheel (the Setir on the object tagged "Setir"); any other text takes the "Horizontal" axis.
// In a wheel mode without a wheel in the scene the axis steers instead. Handbrake is "Jump";
// "Vertical" gives forward (up) and backward (down). Standing or rolling back, backward drives
// in reverse; forward while still rolling back brakes first. Rolling forward, backward brakes.
// Thresholds: 0.1 for the axes, 0.1 m/s for the speed.
// With the mode "Tilt" at start, the TiltInput on this object or its nearest parent is enabled.
#pragma once

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class Setir;
class VehicleController;

class VehicleTombolInput : public Component {
 public:
  // Throttle (0..1 forward, negative reverse) and brake (0..1) for one step.
  struct Pedals {
    float throttle = 0;
    float brake = 0;
  };
  static Pedals pedalsFor(float vertical, float forwardSpeed);  // vertical -1..1, speed m/s
  static bool steersWithWheel(std::string_view mode);           // the stored "Setir" value

  Ref<VehicleController> target;         // found on this object when enabled if empty
  Ref<Setir> steeringWheelController;    // found at start on the object tagged "Setir"

  static void describe(TypeBuilder<VehicleTombolInput>& t);

 protected:
  void onEnabled() override;
  void onFirstFrame() override;
  void onPhysicsStep() override;

 private:
  float steerValue() const;
  std::string_view steeringMode() const;
};

}  // namespace ravo
