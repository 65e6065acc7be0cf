/*
 * Polls the object's tag and copies it to the panel's visibility, so code that moves the tag need
 * not know about the panel.
 */
#include "vehicles/shown_while_driven.h"

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace ravo {

void ShownWhileDriven::describe(TypeBuilder<ShownWhileDriven>& t) { t.field("panel", &ShownWhileDriven::panel); }

void ShownWhileDriven::onCreated() {
  if (!panel) logError("ShownWhileDriven on " + world().pathOf(&object()) + ": no panel; nothing will show");
}

void ShownWhileDriven::onAfterUpdates() {
  const bool driven = object().compareTag("Player");
  // Compared first, so setActive() is called only on a change.
  if (panel && panel->activeSelf() != driven) panel->setActive(driven);
}

}  // namespace ravo
