// ButtonLamp: shows on a button whether what it switches is on. Every frame, after the updates and
// the blinkers have run (so it is in step with the lamp in the same frame), it tints the Image on
// its own object `onColor` while everything it watches is on, `offColor` otherwise:
//   - `shown`: objects of the scene, on while shown (a menu tab's panel);
//   - `vehicleLamps`: the vehicle's lamps as the scene manager holds them, by its field names
//     ("LampuUtama", "LampuJauh", "LampuRetingKiri", "LampuRetingKanan", "LampuStrobo") or
//     "Wiper". A lamp that blinks (a Blinker on it) is on only in its lit phase, so an indicator's
//     button blinks with the indicator on the car.
// Without a scene manager or a lamp reference (a vehicle without CarManager) the lamp reads off.
#pragma once

#include <string>
#include <vector>

#include "flow/game_manager.h"
#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/ui/ui_elements.h"

namespace ravo {

class ButtonLamp : public Component {
 public:
  std::vector<Ref<Object>> shown;
  std::vector<std::string> vehicleLamps;
  Color onColor{0.95f, 0.65f, 0.1f, 0.9f};
  Color offColor{0.1f, 0.1f, 0.1f, 0.6f};

  bool lit();  // what it watches is on

  static void describe(TypeBuilder<ButtonLamp>& t);

 protected:
  void onAfterUpdates() override;

 private:
  bool vehicleLampLit(const GameManager& manager, const std::string& name) const;

  Ref<GameManager> manager_;  // looked up once, when first needed
  Ref<Image> image_;          // the first Image on its object, looked up again once it is gone
};

}  // namespace ravo
