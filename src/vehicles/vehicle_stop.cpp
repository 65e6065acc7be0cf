/*
 * Measures and formats the speed in the frame callback and only draws the stored text in the GUI
 * pass.
 */
#include "vehicles/vehicle_stop.h"

#include <cmath>
#include <cstdio>

#include "platform/core/world.h"
#include "platform/packages/vehicles/vehicle_controller.h"
#include "platform/physics/rigid_body.h"

namespace ravo {

namespace {
constexpr float kKmhPerMs = 3.6f;
}

void VehicleStop::describe(TypeBuilder<VehicleStop>& t) { t.field("target", &VehicleStop::target); }

void VehicleStop::onEnabled() {
  m_style.fontSize = 32;
  m_style.textColor = Color::white();
  m_style.alignment = TextAlignment::UpperLeft;
  if (!target) target = object().getComponent<VehicleController>();
  m_body = object().getComponent<RigidBody>();
}

// The controller's figure wins when both sources exist. The dot product keeps only motion along
// the nose, so a body sliding purely sideways reads 0.
float VehicleStop::forwardSpeed() const {
  if (target) return target->forwardSpeed();
  return m_body ? dot(m_body->velocity(), object().forward()) : 0;
}

void VehicleStop::onFrame() {
  if (!target && !m_body) return;
  char text[32];
  // The sign goes before formatting: -12.5 m/s becomes 45.0, padded with one space to five
  // characters.
  std::snprintf(text, sizeof text, "%5.1f\u00a0km/h\n\n", static_cast<double>(std::fabs(forwardSpeed() * kKmhPerMs)));
  m_telemetryText = text;
}

void VehicleStop::onImmediateGui() {
  auto* gui = world().service<ImmediateGui>();
  if (!gui) return;
  // Read at each draw, so the label keeps its distance from the right edge when the width changes.
  const float width = static_cast<float>(world().screen().width);
  gui->label({width - 200, 50, 75, 75}, m_telemetryText, m_style);
}

}  // namespace ravo
