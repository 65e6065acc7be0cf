// SholatComponents: the prayer place, its standing point, its prayer spot and the figure kept
// kneeling there.
//
// Every frame while `driver` is set: with `driving` true the figure is held at the prayer
// spot's position and rotation. Once `driving` is false (the prayer-place boarding sequence
// clears it) the figure is let go, once: every rigid body on it and its active descendants is
// simulated, every collider there enabled, the figure detached from its parent and removed 10 s
// later, and `driver` cleared so nothing more happens.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class SholatComponents : public Component {
 public:
  static constexpr double kReleasedFigureSeconds = 10;

  Ref<Object> handleTrigger;  // where a visitor stands before and after
  Ref<Object> sitPoint;       // the prayer spot
  Ref<Object> driver;         // the figure held at the prayer spot
  bool driving = true;        // not in scene files: true at creation

  static void describe(TypeBuilder<SholatComponents>& t);

 protected:
  void onFrame() override;

 private:
  void release();
};

}  // namespace ravo
