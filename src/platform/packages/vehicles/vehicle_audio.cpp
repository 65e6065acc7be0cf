/*
 * Turns a vehicle controller's state into sound. Two looping sources start silent at creation,
 * each frame sets their pitch and volume from engine speed, throttle and wheel slip, and
 * collisions play one-shots through the engine source.
 */
#include "platform/packages/vehicles/vehicle_audio.h"

#include <algorithm>

#include "platform/core/object.h"
#include "platform/packages/vehicles/vehicle_controller.h"

namespace ravo {

namespace {

AudioSource* loopingSource(Object& o, const char* clip) {
  auto* s = o.addComponent<AudioSource>();
  s->clip.name = clip;
  s->loop = true;
  s->volume = 0;
  s->Play();
  return s;
}

}  // namespace

void VehicleAudio::describe(TypeBuilder<VehicleAudio>& t) {
  t.field("idlePitch", &VehicleAudio::idlePitch);
  t.field("maxPitch", &VehicleAudio::maxPitch);
  t.field("engineVolume", &VehicleAudio::engineVolume);
  t.field("skidVolume", &VehicleAudio::skidVolume);
  t.field("impactImpulse", &VehicleAudio::impactImpulse, "N*s");
}

void VehicleAudio::onCreated() {
  engine_ = loopingSource(object(), "engine");
  skid_ = loopingSource(object(), "skid");
}

void VehicleAudio::onFrame() {
  const auto* car = object().getComponent<VehicleController>();
  if (!car || !engine_ || !skid_) return;
  const VehicleTuning& t = car->tuning;
  // Share of the way from idle to the rev limit; the floor of 1 avoids dividing by zero when both
  // are equal.
  const float revs = std::clamp((car->engineRpm() - t.idleRpm) / std::max(t.maxRpm - t.idleRpm, 1.0f), 0.0f, 1.0f);
  // Reversing counts like driving forward, and a quarter load keeps an idling engine audible.
  const float load = std::clamp(std::max(std::fabs(car->controls.throttle), 0.25f), 0.0f, 1.0f);
  engine_->pitch = idlePitch + (maxPitch - idlePitch) * revs;
  engine_->volume = car->enabled() ? engineVolume * load : 0.0f;
  // Slip up to 0.2 is silent, 0.5 gives half volume, 0.8 and above full.
  skid_->volume = skidVolume * std::clamp((car->wheelSlip() - 0.2f) / 0.6f, 0.0f, 1.0f);
}

void VehicleAudio::onCollisionEntered(const CollisionReport& report) {
  // Knocks up to 5% of the full-volume impulse are dropped: 100 N*s at the default 2000.
  if (!engine_ || report.impulse <= impactImpulse * 0.05f) return;
  engine_->playOneShot("impact", std::clamp(report.impulse / impactImpulse, 0.0f, 1.0f));
}

}  // namespace ravo
