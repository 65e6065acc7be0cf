// PlayerManager: for scenes where every vehicle stands ready and inactive, activates the one of
// the stored vehicle index ("CarID" 0..5 -> Player1..Player6; any other index, none).
//
// It works when created; put it before GameManager on the "Manager" object so the scene manager
// finds the activated vehicle and creates no second one.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class PlayerManager : public Component {
 public:
  Ref<Object> Player1, Player2, Player3, Player4, Player5, Player6;  // vehicles of index 0..5

  static void describe(TypeBuilder<PlayerManager>& t);

 protected:
  void onCreated() override;
};

}  // namespace ravo
