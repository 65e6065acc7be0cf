/*
 * After each frame's updates, tests the character's distance and switches the panel only when its
 * own active flag differs from the result.
 */
#include "props/shown_nearby.h"

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace ravo {

void ShownNearby::describe(TypeBuilder<ShownNearby>& t) {
  t.field("character", &ShownNearby::character).field("panel", &ShownNearby::panel);
  t.field("reach", &ShownNearby::reach, "m");
}

void ShownNearby::onCreated() {
  const std::string path = world().pathOf(&object());
  if (!character) logError("ShownNearby on " + path + ": no character; its buttons will not show");
  if (!panel) logError("ShownNearby on " + path + ": no panel; nothing will show");
}

bool ShownNearby::near() const {
  // A missing character reads as not near, so the panel gets hidden.
  if (!character || !character->activeInHierarchy() || !character->compareTag("Player")) return false;
  Vec3 d = character->position() - object().position();
  // An offset of (2, 10, 2) counts as about 2.83 m, inside the default reach of 3.
  d.y = 0;
  return d.length() <= reach;
}

void ShownNearby::onAfterUpdates() {
  if (!panel) return;
  const bool show = near();
  if (panel->activeSelf() != show) panel->setActive(show);
}

}  // namespace ravo
