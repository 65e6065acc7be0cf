/*
 * The engine's pause hold is itself the open-or-closed state: a key press asks whether this holder
 * has it and calls the opposite operation, so keys and buttons work from one state.
 */
#include "flow/pause_menu.h"

#include "platform/core/world.h"
#include "platform/input/input.h"

namespace ravo {

void PauseMenu::TombolPause() {
  if (Panel) Panel->setActive(true);
  world().pause().hold(kHolder);
}

void PauseMenu::TombolLanjut() {
  if (Panel) Panel->setActive(false);
  world().pause().release(kHolder);
}

void PauseMenu::onFrame() {
  const Input* input = world().service<Input>();
  if (!input || !(input->keyPressed("Escape") || input->keyPressed("Gamepad Start"))) return;
  if (world().pause().isHeldBy(kHolder))
    TombolLanjut();
  else
    TombolPause();
}

// Only the hold is released here; Panel keeps whatever visibility it had.
void PauseMenu::onDisabled() { world().pause().release(kHolder); }

void PauseMenu::describe(TypeBuilder<PauseMenu>& t) {
  t.field("Panel", &PauseMenu::Panel);
  t.operation("TombolPause", &PauseMenu::TombolPause);
  t.operation("TombolLanjut", &PauseMenu::TombolLanjut);
}

}  // namespace ravo
