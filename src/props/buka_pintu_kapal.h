// BukaPintuKapal: a ship's door played by its animator on buttons: Buka() plays "Buka" (open),
// Tutup() plays "Tutup" (close), TombolLampuUtama() toggles between them. `isShowing` starts
// false, so the first toggle opens. See playDoorState for repeats.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class Animator;
class Object;

class BukaPintuKapal : public Component {
 public:
  Ref<Object> Pintu;          // the door: an Animator with the states "Buka" and "Tutup"
  Ref<Animator> animPintu;    // found on Pintu before the first frame
  bool isShowing = false;     // the toggle has opened the door

  void Buka();              // button: open
  void Tutup();             // button: close
  void TombolLampuUtama();  // button: open if the toggle had not opened it, else close

  static void describe(TypeBuilder<BukaPintuKapal>& t);

 protected:
  void onFirstFrame() override;
};

}  // namespace ravo
