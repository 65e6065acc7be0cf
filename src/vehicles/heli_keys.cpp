/*
 * Turns key changes into calls on the controller beside it, and does nothing while that controller
 * is disabled.
 */
#include "vehicles/heli_keys.h"

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "vehicles/heli_controller.h"

namespace ravo {

namespace {
struct TiltKey {
  const char* key;
  void (HeliController::*press)();
};
constexpr TiltKey kTiltKeys[] = {{"L", &HeliController::TombolKanan},
                                 {"J", &HeliController::TombolKiri},
                                 {"I", &HeliController::TombolMaju},
                                 {"K", &HeliController::TombolMundur}};
}  // namespace

void HeliKeys::describe(TypeBuilder<HeliKeys>&) {}

void HeliKeys::onCreated() { heli_ = object().getComponent<HeliController>(); }

void HeliKeys::onFrame() {
  const Input* input = world().service<Input>();
  if (!heli_ || !input || !heli_->isActiveAndEnabled()) return;
  bool changed = false;
  for (const TiltKey& k : kTiltKeys) changed = changed || input->keyPressed(k.key) || input->keyReleased(k.key);
  if (!changed) return;
  heli_->TombolOff();
  for (const TiltKey& k : kTiltKeys)
    if (input->key(k.key)) (heli_.get()->*k.press)();
}

}  // namespace ravo
