/*
 * Turns a click or, where allowed, the Escape key into a scene request to the world, and logs a
 * warning when the request is refused.
 */
#include "paths/air_show_gate.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

namespace ravo {

void AirShowGate::describe(TypeBuilder<AirShowGate>& t) {
  t.field("scene", &AirShowGate::scene);
  t.field("escapeOpens", &AirShowGate::escapeOpens);
  t.operation("Open", &AirShowGate::Open);
}

void AirShowGate::Open() {
  if (!world().requestScene(scene)) logWarning("AirShowGate: no scene \"" + scene + "\" to open");
}

void AirShowGate::onFrame() {
  const Input* input = world().service<Input>();
  // Without an input service the key is ignored, while Open() still works.
  if (escapeOpens && input && input->keyPressed("Escape")) Open();
}

}  // namespace ravo
