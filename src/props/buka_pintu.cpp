/*
 * Trigger reports choose the door's animator state by the other body's tag, through references
 * looked up once before the first frame.
 */
#include "props/buka_pintu.h"

#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/core/object.h"
#include "props/door_states.h"

namespace ravo {

namespace {

// A report without another body counts as not a person, so on entering it asks for "Close".
bool isPerson(const CollisionReport& report) { return report.other && report.other->compareTag("Flesh"); }

}  // namespace

void BukaPintu::describe(TypeBuilder<BukaPintu>& t) { t.field("Pintu", &BukaPintu::Pintu); }

void BukaPintu::onFirstFrame() {
  // Without a door both references stay unset, and the handlers then play neither state nor sound.
  if (!Pintu) return;
  animPintu = Pintu->getComponent<Animator>();
  audioSource = Pintu->getComponent<AudioSource>();
}

void BukaPintu::onTriggerEntered(const CollisionReport& report) {
  if (!isPerson(report)) {
    playDoorState(animPintu.get(), "Close");
    return;
  }
  playDoorState(animPintu.get(), "Open");
  if (AudioSource* sound = audioSource.get()) sound->Play();
}

void BukaPintu::onTriggerStayed(const CollisionReport& report) {
  if (isPerson(report)) playDoorState(animPintu.get(), "Open");
}

}  // namespace ravo
