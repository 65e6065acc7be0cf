// JumlahPenumpang: counts the passenger bodies (objects tagged "Flesh") that enter its trigger
// volume, from 0 at its first frame. Nothing shows the count yet; the console reads `count`.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class GameManager;

class JumlahPenumpang : public Component {
 public:
  int32_t counted() const { return count; }

  static void describe(TypeBuilder<JumlahPenumpang>& t);

 protected:
  void onFirstFrame() override;
  void onTriggerEntered(const CollisionReport& report) override;

 private:
  Ref<GameManager> gameManagera;  // the scene manager, found at start
  int32_t count = 0;
};

}  // namespace ravo
