// Anime: plays the jump state "Lompat" of its object's animator from the start, when the scene
// binds Melompat to a button or an animation event (nothing in the game calls it).
#pragma once

#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class Anime : public Component {
 public:
  Ref<Animator> m_Animator;

  void Melompat();

  static void describe(TypeBuilder<Anime>& t);

 protected:
  void onFirstFrame() override;
};

}  // namespace ravo
