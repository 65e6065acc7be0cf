/*
 * Connects scene components to Input's axes: a button that holds an axis while pressed, and a tilt
 * feed that lasts while its component is enabled. Both pass their own address to Input, which is
 * how a later release or removal names what it ends.
 */
#include "platform/input/input_controls.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

namespace ravo {

// ============================================================================ hold button

void HoldButton::describe(TypeBuilder<HoldButton>& t) {
  t.field("axis", &HoldButton::axis);
  t.field("value", &HoldButton::value);
  t.field("held", &HoldButton::held);
  t.operation("Press", &HoldButton::Press);
  t.operation("Release", &HoldButton::Release);
}

Input* HoldButton::input() const { return world().service<Input>(); }

void HoldButton::Press() {
  held = true;
  Input* in = input();
  if (in && !in->setOnScreen(axis, value, this)) logError("HoldButton: no axis named \"" + axis + "\"");
}

// Clears held as well, so a button disabled while pressed does not press itself again when
// enabled.
void HoldButton::Release() {
  held = false;
  if (Input* in = input()) in->clearOnScreen(axis, this);
}

// Covers a button whose held was already true before enabling, as when loaded from a file.
void HoldButton::onEnabled() {
  if (held) Press();
}

void HoldButton::onDisabled() {
  if (held) Release();
}

// ============================================================================ tilt

void TiltInput::describe(TypeBuilder<TiltInput>& t) {
  t.field("axis", &TiltInput::axis);
  t.field("deadZoneDegrees", &TiltInput::deadZoneDegrees, "deg");
  t.field("fullTiltDegrees", &TiltInput::fullTiltDegrees, "deg");
}

void TiltInput::onEnabled() {
  Input* in = world().service<Input>();
  if (!in) return;
  if (!in->hasAxis(axis)) {
    logError("TiltInput: no axis named \"" + axis + "\"");
    return;
  }
  // The settings are handed over here only; a field changed later reaches Input at the next
  // enabling.
  in->addTiltFeed(this, {axis, deadZoneDegrees, fullTiltDegrees});
}

void TiltInput::onDisabled() {
  if (Input* in = world().service<Input>()) in->removeTiltFeed(this);
}

}  // namespace ravo
