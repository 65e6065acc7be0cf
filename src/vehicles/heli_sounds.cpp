/*
 * Copies the parent's engine fraction to the audio source beside it each frame. Both are looked up
 * once at creation; if either is absent, one error is logged and frames change nothing.
 */
#include "vehicles/heli_sounds.h"

#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "vehicles/heli_controller.h"

namespace ravo {

void HeliSounds::describe(TypeBuilder<HeliSounds>&) {}

void HeliSounds::onCreated() {
  Object* parent = object().parent();
  _heli = parent ? parent->getComponent<HeliController>() : nullptr;
  source_ = object().getComponent<AudioSource>();
  if (!_heli || !source_)
    logError("HeliSounds on " + world().pathOf(&object()) + ": needs an AudioSource and a HeliController on its parent");
}

void HeliSounds::onFrame() {
  if (!_heli || !source_) return;
  _heliEngineForceValue = _heli->GetEngineForceValue();
  source_->volume = _heliEngineForceValue;
  // Full engine gives a pitch of 1.1.
  source_->pitch = _heliEngineForceValue + 0.1f;
}

}  // namespace ravo
