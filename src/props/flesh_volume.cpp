/*
 * Reports missing references once, at creation, then after each frame's updates copies the body's
 * live state onto the trigger volume.
 */
#include "props/flesh_volume.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/collider_components.h"

namespace ravo {

void FleshVolume::describe(TypeBuilder<FleshVolume>& t) { t.field("body", &FleshVolume::body); }

void FleshVolume::onCreated() {
  _volume = object().getComponent<Collider>();
  const std::string path = world().pathOf(&object());
  if (!_volume) logError("FleshVolume on " + path + ": no collider; doors will not see this person");
  if (!body) logError("FleshVolume on " + path + ": no body collider; the volume stays as it is");
}

void FleshVolume::onAfterUpdates() {
  if (!_volume || !body) return;
  // An enabled collider on a hidden object does not count as live, so both conditions are tested.
  const bool live = body->enabled() && body->object().activeInHierarchy();
  if (_volume->enabled() != live) _volume->setEnabled(live);
}

}  // namespace ravo
