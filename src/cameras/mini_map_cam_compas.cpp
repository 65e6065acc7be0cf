/*
 * One tag lookup at the first frame feeds a position copy every frame; while the reference is
 * empty, the camera keeps its last place.
 */
#include "cameras/mini_map_cam_compas.h"

#include "platform/core/world.h"

namespace ravo {

void MiniMapCamCompas::describe(TypeBuilder<MiniMapCamCompas>&) {}

void MiniMapCamCompas::onFirstFrame() { target = world().findWithTag("Player"); }

void MiniMapCamCompas::onFrame() {
  if (!target) return;  // the player's object was removed
  const Vec3 p = target->position();
  object().setPosition({p.x, object().position().y, p.z});
}

}  // namespace ravo
