// ShownNearby: on-screen buttons of a thing in the world (a door on buttons) that show only while
// the player stands beside it on foot. On the thing's object: `panel` is shown while `character`
// (the on-foot character) is active, bears "Player" and stands within `reach` metres of the
// object, measured on the ground (height ignored), and hidden otherwise, so the buttons go away
// as the player walks off or boards a vehicle. Without its character or panel it logs what is
// missing and shows nothing.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class ShownNearby : public Component {
 public:
  Ref<Object> character;  // the on-foot character
  Ref<Object> panel;      // the buttons
  float reach = 3;        // m

  bool near() const;

  static void describe(TypeBuilder<ShownNearby>& t);

 protected:
  void onCreated() override;
  void onAfterUpdates() override;
};

}  // namespace ravo
