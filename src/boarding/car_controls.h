// CarControls: hides the car's driving controls (the steering wheel or buttons and the pedals)
// while the player drives a vehicle whose own panel carries its controls (train, helicopter,
// boat, aeroplane): they stood under that panel, the wheel and pedals showing through its
// buttons and doing nothing. Cars and the motorbike ride with them (their input reads them); on
// foot they are as before. Checked after all updates, so it follows the "Player" tag.
#pragma once

#include <vector>

#include "boarding/hidden_controls.h"
#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class CarControls : public Component {
 public:
  std::vector<Ref<Object>> controls;

  static void describe(TypeBuilder<CarControls>& t);

 protected:
  void onAfterUpdates() override;

 private:
  HiddenControls hidden_;
};

}  // namespace ravo
