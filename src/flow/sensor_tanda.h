// SensorTanda: a marker that the player drives through. When a body tagged "Player" enters the
// marker's trigger volume, the marker's own object is removed; anything else leaves it standing.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class SensorTanda : public Component {
 public:
  static void describe(TypeBuilder<SensorTanda>&) {}

 protected:
  void onTriggerEntered(const CollisionReport& report) override;
};

}  // namespace ravo
