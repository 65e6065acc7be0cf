// VehicleKeretaInput: the train's input adapter. Every physics step it writes the controls record
// of `target`: throttle from `mainSlider`, brake from `breakSlider` (both expected to range 0..1)
// and handbrake from the "Jump" axis (0..1); steer is left alone. A missing slider reads 0.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class Slider;
class VehicleController;

class VehicleKeretaInput : public Component {
 public:
  Ref<VehicleController> target;  // found on this object when enabled if empty
  Ref<Slider> mainSlider;         // throttle
  Ref<Slider> breakSlider;        // brake

  static void describe(TypeBuilder<VehicleKeretaInput>& t);

 protected:
  void onEnabled() override;
  void onPhysicsStep() override;
};

}  // namespace ravo
