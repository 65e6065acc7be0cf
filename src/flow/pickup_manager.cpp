/*
 * Stay reports decide both flags and leave reports lower them, with the copied Status as the gate
 * for recording a job. The recorded parts outlive the flags: leaving a trigger clears none of
 * them.
 */
#include "flow/pickup_manager.h"

#include "flow/game_manager.h"
#include "platform/core/world.h"

namespace ravo {

void PickupManager::onFrame() {
  gameManager = GameManager::find(world(), gameManager.get());
  // With no manager found, Status keeps its last value.
  if (gameManager) Status = gameManager->Status;
}

void PickupManager::onTriggerStayed(const CollisionReport& report) {
  Object* trigger = report.other;
  if (!trigger) return;
  // While a cargo is loaded this branch is skipped, so driving through another job's start marker
  // cannot replace the PutPoint and Barang of the job under way.
  if (trigger->compareTag("Pickup") && !Status) {
    Pickup = true;
    Put = false;
    Parent = trigger->parent();
    TandaStart = trigger;
    TandaFinish = Parent ? Parent->child(1) : nullptr;
    PutPoint = Parent ? Parent->child(2) : nullptr;
    Barang = Parent ? Parent->child(3) : nullptr;
  }
  // Put is raised whatever Status says; it is up to the reader of the flag to combine the two.
  if (trigger->compareTag("Put")) {
    Pickup = false;
    Put = true;
  }
}

void PickupManager::onTriggerLeft(const CollisionReport& report) {
  if (!report.other) return;
  if (report.other->compareTag("Pickup")) Pickup = false;
  if (report.other->compareTag("Put")) Put = false;
}

void PickupManager::describe(TypeBuilder<PickupManager>& t) {
  t.field("sitPoint", &PickupManager::sitPoint);
  t.field("Parent", &PickupManager::Parent);
  t.field("TandaStart", &PickupManager::TandaStart);
  t.field("TandaFinish", &PickupManager::TandaFinish);
  t.field("PutPoint", &PickupManager::PutPoint);
  t.field("Barang", &PickupManager::Barang);
  t.field("Pickup", &PickupManager::Pickup);
  t.field("Put", &PickupManager::Put);
  t.field("Status", &PickupManager::Status);
}

}  // namespace ravo
