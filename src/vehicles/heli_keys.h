// HeliKeys: the helicopter's four tilt buttons on the keyboard, beside its HeliController:
// I forward, K back, J left, L right (climb, descend and turn are the "Vertical" and
// "Horizontal" axes, on the arrow keys and WASD like driving). When one of them goes down or up
// the controller's tilt inputs become the keys held (TombolOff, then a Tombol per key), so the
// on-screen buttons keep working between key presses.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class HeliController;

class HeliKeys : public Component {
 public:
  static void describe(TypeBuilder<HeliKeys>& t);

 protected:
  void onCreated() override;
  void onFrame() override;

 private:
  Ref<HeliController> heli_;
};

}  // namespace ravo
