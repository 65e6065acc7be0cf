/*
 * Makes the player's first entry a one-way ending: ending_ is set and not cleared, and the scene
 * change waits in a sequence.
 */
#include "vehicles/sensor_laut.h"

#include "platform/core/world.h"

namespace ravo {

void SensorLaut::describe(TypeBuilder<SensorLaut>& t) {
  t.field("PanelFailed", &SensorLaut::PanelFailed).field("PanelKontrol", &SensorLaut::PanelKontrol);
}

void SensorLaut::onTriggerEntered(const CollisionReport& report) {
  // The part that touches may itself be untagged, so its root is asked as well.
  const bool player = (report.other && report.other->compareTag("Player")) ||
                      (report.otherRoot && report.otherRoot->compareTag("Player"));
  if (!player || ending_) return;
  ending_ = true;
  if (PanelKontrol) PanelKontrol->setActive(false);
  if (PanelFailed) PanelFailed->setActive(true);
  startSequence(backToMenu());
}

Sequence SensorLaut::backToMenu() {
  co_await waitSeconds(3);
  world().requestScene("GameMenu");
}

}  // namespace ravo
