/*
 * Looks up both arms' animators before the first frame; after that each button press flips one
 * flag and applies it to the animators and the sound object together, so they stay in step.
 */
#include "props/wiper.h"

#include "platform/anim/animator.h"
#include "platform/core/object.h"

namespace ravo {

namespace {

// A missing arm gives null, which setRunning skips, so a set with one arm still works.
Animator* animatorOf(const Ref<Object>& arm) { return arm ? arm->getComponent<Animator>() : nullptr; }

void setRunning(Animator* arm, bool running) {
  if (arm) arm->setEnabled(running);
}

}  // namespace

void wiper::describe(TypeBuilder<wiper>& t) {
  t.field("Wiper1", &wiper::Wiper1).field("Wiper2", &wiper::Wiper2).field("Suara", &wiper::Suara);
  t.field("isWiper", &wiper::isWiper);
  t.operation("TombolWiper", &wiper::TombolWiper);
}

void wiper::onFirstFrame() {
  sapi1 = animatorOf(Wiper1);
  sapi2 = animatorOf(Wiper2);
}

void wiper::TombolWiper() {
  isWiper = !isWiper;
  setRunning(sapi1.get(), isWiper);
  setRunning(sapi2.get(), isWiper);
  if (Object* sound = Suara.get()) sound->setActive(isWiper);
}

}  // namespace ravo
