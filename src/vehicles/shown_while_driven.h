// ShownWhileDriven: shows a control panel only while its vehicle is the player's, on the
// vehicle's root: `panel` is shown while the root bears "Player" and hidden otherwise, so a
// vehicle's own buttons (a dump truck's bed) come and go with boarding.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class ShownWhileDriven : public Component {
 public:
  Ref<Object> panel;

  static void describe(TypeBuilder<ShownWhileDriven>& t);

 protected:
  void onCreated() override;
  void onAfterUpdates() override;
};

}  // namespace ravo
