// Spinner: turns its object at a steady rate about its own axes. A small engine component for
// markers, fans and the sandbox scene.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class Spinner : public Component {
 public:
  Vec3 degreesPerSecond{0, 90, 0};  // deg/s about local x, y, z
  bool spinning = true;

  void Reverse();  // turns the other way

  static void describe(TypeBuilder<Spinner>& t);

 protected:
  void onFrame() override;
};

}  // namespace ravo
