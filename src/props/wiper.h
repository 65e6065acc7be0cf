// wiper: a wiper set worked by a button. TombolWiper() toggles `isWiper`: on, it enables both
// arms' animators (the arms sweep) and shows the sound object `Suara`; off, it disables them,
// which stops each arm where it is in its sweep, and hides `Suara`. `isWiper` starts false
// whatever the animators' state in the scene, so the first press always switches the set on.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class Animator;
class Object;

class wiper : public Component {
 public:
  Ref<Object> Wiper1, Wiper2;   // the two arms, each with an Animator that sweeps it
  Ref<Object> Suara;            // the wiper sound
  Ref<Animator> sapi1, sapi2;   // the arms' animators, found before the first frame
  bool isWiper = false;         // the wipers are running

  void TombolWiper();  // button: switch the wipers on or off

  static void describe(TypeBuilder<wiper>& t);

 protected:
  void onFirstFrame() override;
};

}  // namespace ravo
