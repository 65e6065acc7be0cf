/*
 * Reuses or adds the vehicle's audio source and overwrites its loop settings; starting playback is
 * left to the caller.
 */
#include "vehicles/engine_loop.h"

#include "platform/core/object.h"

namespace ravo {

AudioSource& engineLoop(Object& vehicle, const SoundRef& clip) {
  AudioSource* source = vehicle.getComponent<AudioSource>();
  if (!source) source = vehicle.addComponent<AudioSource>();
  source->clip = clip;
  source->loop = true;
  source->spatialBlend = 1;
  source->minDistance = 3;
  return *source;
}

}  // namespace ravo
