// VehicleAudio: the sound of a VehicleController's vehicle.
//
// An engine loop whose pitch follows the engine speed and whose volume follows the throttle,
// a tyre skid loop that swells with wheel slip, and an impact for every hard knock (volume by
// the collision's impulse). It adds the audio sources it needs to its own object when it wakes.
#pragma once

#include "platform/audio/audio.h"
#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class VehicleController;

class VehicleAudio : public Component {
 public:
  float idlePitch = 0.6f;          // engine pitch at idle rpm
  float maxPitch = 2.2f;           // engine pitch at the rev limit
  float engineVolume = 0.6f;       // 0..1 at full throttle
  float skidVolume = 0.7f;         // 0..1 when sliding
  float impactImpulse = 2000;      // N*s of a collision heard at full volume

  static void describe(TypeBuilder<VehicleAudio>& t);

 protected:
  void onCreated() override;
  void onFrame() override;
  void onCollisionEntered(const CollisionReport& report) override;

 private:
  Ref<AudioSource> engine_, skid_;
};

}  // namespace ravo
