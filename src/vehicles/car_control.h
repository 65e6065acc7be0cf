// CarControl: drives the path package's car (CarMovement on the same object) from the virtual
// axes each physics step: accelerate and foot brake both "Vertical", no handbrake, steering
// "Horizontal".
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class CarMovement;

class CarControl : public Component {
 public:
  static void describe(TypeBuilder<CarControl>& t);

 protected:
  void onCreated() override;
  void onPhysicsStep() override;

 private:
  Ref<CarMovement> m_Car;
};

}  // namespace ravo
