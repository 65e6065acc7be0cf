// HeliSounds: the helicopter's engine loop follows the engine. On an object with an AudioSource
// that plays the loop, a direct child of the helicopter: every frame volume = engine fraction,
// pitch = fraction + 0.1 (so a stopped engine is silent, never at pitch 0).
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class AudioSource;
class HeliController;

class HeliSounds : public Component {
 public:
  static void describe(TypeBuilder<HeliSounds>& t);

 protected:
  void onCreated() override;
  void onFrame() override;

 private:
  float _heliEngineForceValue = 0;
  Ref<HeliController> _heli;
  Ref<AudioSource> source_;
};

}  // namespace ravo
