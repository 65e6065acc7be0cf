/*
 * Trigger reports switch the passengers' movers on and off. A stay report records the stop and its
 * group, then enables the movers found under that group; a leave report disables the movers under
 * the group recorded last. Barang is thus the link between the two, while the per-frame copy of
 * the manager's state takes no part.
 */
#include "flow/penumpang_manager.h"

#include "flow/game_manager.h"
#include "platform/core/world.h"

namespace ravo {

void PenumpangManager::onFrame() {
  gameManager = GameManager::find(world(), gameManager.get());
  if (gameManager) suspended = gameManager->suspended;
}

void PenumpangManager::onTriggerStayed(const CollisionReport& report) {
  if (!report.other || !report.other->compareTag("Penumpang")) return;
  Penumpang = true;
  Parent = report.other->parent();
  // A trigger without a parent clears Barang, and the call below then only empties the list.
  Barang = Parent ? Parent->child(1) : nullptr;
  setPassengersWalking(true);
}

void PenumpangManager::onTriggerLeft(const CollisionReport& report) {
  if (!report.other || !report.other->compareTag("Penumpang")) return;
  Penumpang = false;
  setPassengersWalking(false);
}

void PenumpangManager::setPassengersWalking(bool walking) {
  // The list is rebuilt on every call, so it never mixes the movers of two stops.
  penumpang.clear();
  if (!Barang) return;
  for (WaypointMover* mover : Barang->getComponentsInChildren<WaypointMover>()) {
    penumpang.emplace_back(mover);
    mover->setEnabled(walking);
  }
}

void PenumpangManager::describe(TypeBuilder<PenumpangManager>& t) {
  t.field("Waypointku", &PenumpangManager::Waypointku);
  t.field("Parent", &PenumpangManager::Parent);
  t.field("Barang", &PenumpangManager::Barang);
  t.field("Penumpang", &PenumpangManager::Penumpang);
  t.field("suspended", &PenumpangManager::suspended);
  t.field("penumpang", &PenumpangManager::penumpang);
}

}  // namespace ravo
