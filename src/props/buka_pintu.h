// BukaPintu: an automatic door, on an object whose trigger volume covers the approach. A body
// tagged "Flesh" (people) entering plays the door's "Open" state and its sound; any other body
// entering plays "Close", without sound. While a "Flesh" body stays in the volume, every physics
// step asks for "Open" again, so a person in the doorway holds the door open (a car driving in
// closes it for one step). Bodies leaving change nothing. See playDoorState for repeats.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class Animator;
class AudioSource;
class Object;

class BukaPintu : public Component {
 public:
  Ref<Object> Pintu;              // the door: an Animator with "Open" and "Close", an AudioSource
  Ref<Animator> animPintu;        // found on Pintu before the first frame
  Ref<AudioSource> audioSource;   // found on Pintu before the first frame

  static void describe(TypeBuilder<BukaPintu>& t);

 protected:
  void onFirstFrame() override;
  void onTriggerEntered(const CollisionReport& report) override;
  void onTriggerStayed(const CollisionReport& report) override;
};

}  // namespace ravo
