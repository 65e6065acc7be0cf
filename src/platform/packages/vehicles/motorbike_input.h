// MotorbikeInput: the motorbike's input adapter, beside its MotorbikeController.
//
// Every physics step it writes the rider's controls to `target`'s record: "Horizontal" steers
// (-1 left .. 1 right), "Vertical" is the throttle (negative reverses), "Jump" the brake; the
// handbrake stays off. Switched off it writes nothing (boarding switches it with the bike).
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class MotorbikeController;

class MotorbikeInput : public Component {
 public:
  Ref<MotorbikeController> target;  // found on this object when enabled if empty

  static void describe(TypeBuilder<MotorbikeInput>& t);

 protected:
  void onEnabled() override;
  void onPhysicsStep() override;
};

}  // namespace ravo
