// The engine loop of a vehicle that plays its own engine sound (boat, aeroplane): the object's
// audio source, added when it has none, set to loop `clip` in 3D, at full volume within 3 m. The
// vehicle sets its pitch and volume each frame.
#pragma once

#include "platform/audio/audio.h"

namespace ravo {

AudioSource& engineLoop(Object& vehicle, const SoundRef& clip);

}  // namespace ravo
