// FleshVolume: what automatic doors see of the on-foot character, on a child object tagged
// "Flesh" with a trigger collider. The character itself bears "Player" (cameras and boarding look
// for it), so this child stands for it as a person, as pedestrians' own "Flesh" tag does. It is
// live only while the character's own collider (`body`) is: boarding switches that off for the
// ride, so a driver in a car does not open a door the car closes.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class Collider;

class FleshVolume : public Component {
 public:
  Ref<Collider> body;  // the character's own collider

  static void describe(TypeBuilder<FleshVolume>& t);

 protected:
  void onCreated() override;
  void onAfterUpdates() override;

 private:
  Ref<Collider> _volume;
};

}  // namespace ravo
