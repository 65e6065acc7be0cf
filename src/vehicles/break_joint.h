// Break_Joint: tears a hinge off when its object rolls more than 40 degrees either way from
// upright (Euler z); the HingeJoint on the object and then this component are removed for good.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class Break_Joint : public Component {
 public:
  static void describe(TypeBuilder<Break_Joint>& t);

 protected:
  void onFirstFrame() override;
  void onFrame() override;

 private:
  Object* This_Transform = nullptr;
};

}  // namespace ravo
