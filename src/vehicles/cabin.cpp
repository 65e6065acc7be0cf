/*
 * Keeps a target rotation for the door, which key presses turn and every frame eases the door
 * towards. The target is first taken from the door's placed rotation, before any press is read.
 */
#include "vehicles/cabin.h"

#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "vehicles/key_setting.h"

namespace ravo {

void Cabin::describe(TypeBuilder<Cabin>& t) {
  t.field("Door_Left", &Cabin::Door_Left).field("keyLeftDoor", &Cabin::keyLeftDoor);
  t.field("angelFB_LeftDoor", &Cabin::angelFB_LeftDoor, "deg").field("smooth", &Cabin::smooth);
  t.field("a", &Cabin::a).field("doorS", &Cabin::doorS);
}

void Cabin::onCreated() {
  if (!Door_Left) logError("Cabin on " + world().pathOf(&object()) + ": no Door_Left; the door will not swing");
}

void Cabin::onFirstFrame() {
  sound_Door = object().getComponent<AudioSource>();
  if (Door_Left) tRotationLeft_Door = Door_Left->localRotation();
}

bool Cabin::pressed() const {
  const Input* in = world().service<Input>();
  return in && in->keyPressed(keyName(keyLeftDoor));
}

void Cabin::onFrame() {
  if (!Door_Left) return;
  if (pressed()) {
    // The target is turned, not the door, so quick presses still add up to whole swings and the
    // shut position does not drift.
    tRotationLeft_Door = tRotationLeft_Door * Quat::fromAxisAngle(Vec3::up(), a ? angelFB_LeftDoor : -angelFB_LeftDoor);
    a = !a;
    if (sound_Door && !doorS.empty()) sound_Door->playOneShot(doorS.name, 0.7f);
  }
  // With smooth at 0.3 and 60 frames per second, t is 0.05: the door covers 5% of the remaining
  // turn each frame and slows as it arrives.
  const float t = smooth * 10 * static_cast<float>(world().clock().deltaTime);
  Door_Left->setLocalRotation(slerp(Door_Left->localRotation(), tRotationLeft_Door, t));
}

}  // namespace ravo
