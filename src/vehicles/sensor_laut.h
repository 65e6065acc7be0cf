// SensorLaut: the sea's failure trigger volume. When the object tagged "Player" (the player's
// vehicle or character, or any part of it) enters, the driving controls hide, the failure panel
// shows and "GameMenu" loads 3 s later. Anything else passes through unseen.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class SensorLaut : public Component {
 public:
  Ref<Object> PanelFailed;   // the failure panel
  Ref<Object> PanelKontrol;  // the driving controls

  static void describe(TypeBuilder<SensorLaut>& t);

 protected:
  void onTriggerEntered(const CollisionReport& report) override;

 private:
  Sequence backToMenu();
  bool ending_ = false;  // a second collider of the same vehicle starts no second ending
};

}  // namespace ravo
