/*
 * Button operations ask for the door's states through playDoorState, on an animator looked up once
 * before the first frame.
 */
#include "props/buka_pintu_kapal.h"

#include "platform/anim/animator.h"
#include "platform/core/object.h"
#include "props/door_states.h"

namespace ravo {

void BukaPintuKapal::describe(TypeBuilder<BukaPintuKapal>& t) {
  t.field("Pintu", &BukaPintuKapal::Pintu).field("isShowing", &BukaPintuKapal::isShowing);
  t.operation("Buka", &BukaPintuKapal::Buka).operation("Tutup", &BukaPintuKapal::Tutup);
  t.operation("TombolLampuUtama", &BukaPintuKapal::TombolLampuUtama);
}

void BukaPintuKapal::onFirstFrame() {
  if (Pintu) animPintu = Pintu->getComponent<Animator>();
}

void BukaPintuKapal::Buka() { playDoorState(animPintu.get(), "Buka"); }

void BukaPintuKapal::Tutup() { playDoorState(animPintu.get(), "Tutup"); }

// Buka() and Tutup() leave isShowing alone, so after a direct Buka() on a fresh door the first
// toggle asks for "Buka" again and the second closes.
void BukaPintuKapal::TombolLampuUtama() {
  const bool wasShowing = isShowing;
  isShowing = !isShowing;
  if (wasShowing) Tutup();
  else Buka();
}

}  // namespace ravo
