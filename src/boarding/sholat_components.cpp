/*
 * Pins a figure to a spot by rewriting its pose every frame, then hands it over to physics in a
 * single pass; clearing driver is what ends the per-frame work.
 */
#include "boarding/sholat_components.h"

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/collider_components.h"
#include "platform/physics/rigid_body.h"

namespace ravo {

void SholatComponents::describe(TypeBuilder<SholatComponents>& t) {
  t.field("handleTrigger", &SholatComponents::handleTrigger);
  t.field("sitPoint", &SholatComponents::sitPoint);
  t.field("driver", &SholatComponents::driver);
}

void SholatComponents::onFrame() {
  if (!driver) return;
  if (!driving) {
    release();
    return;
  }
  // With no sitPoint the figure stays wherever it is, but it can still be released.
  if (sitPoint) driver->setPositionAndRotation(sitPoint->position(), sitPoint->rotation());
}

void SholatComponents::release() {
  Object* figure = driver.get();
  for (RigidBody* body : figure->getComponentsInChildren<RigidBody>()) body->isKinematic = false;
  for (Collider* collider : figure->getComponentsInChildren<Collider>()) collider->setEnabled(true);
  // The removal is delayed, so the figure still exists for the detaching on the next line.
  world().destroy(figure, kReleasedFigureSeconds);
  figure->setParent(nullptr);
  driver = nullptr;
}

}  // namespace ravo
