// MiniMapCamCompas: keeps the minimap camera above the player, north up. Before its first frame
// it takes the object tagged "Player"; every frame it moves to that object's x and z at its own
// height. It never looks the tag up again, so after the player boards another vehicle it still
// follows what it found at start, and it never turns.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class MiniMapCamCompas : public Component {
 public:
  Object* followed() const { return target.get(); }

  static void describe(TypeBuilder<MiniMapCamCompas>& t);

 protected:
  void onFirstFrame() override;
  void onFrame() override;

 private:
  Ref<Object> target;
};

}  // namespace ravo
