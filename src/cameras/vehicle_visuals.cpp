#include "cameras/vehicle_visuals.h"

#include "platform/packages/vehicles/vehicle_controller.h"

namespace ravo {

void VehicleVisuals::describe(TypeBuilder<VehicleVisuals>& t) {
  t.field("steeringWheel", &VehicleVisuals::steeringWheel);
  t.field("degreesOfRotation", &VehicleVisuals::degreesOfRotation, "deg");
  t.field("hull", &VehicleVisuals::hull).field("body", &VehicleVisuals::body);
}

// Every vehicle repeats the same few parts: all of them draw merged with the other vehicles'
// (render/merged_draws.h), a parked one's batched instead while it is static.
void VehicleVisuals::onCreated() {
  if (hull) hull->mesh = vehicleHull(body);
  for (MeshRenderer* r : object().getComponentsInChildren<MeshRenderer>(true)) r->drawsMerged = true;
}

void VehicleVisuals::onEnabled() { m_vehicle = object().getComponent<VehicleController>(); }

void VehicleVisuals::onFrame() {
  if (!steeringWheel || !m_vehicle) return;
  const float maxAngle = m_vehicle->maxSteeringAngle();
  const float turn = maxAngle > 0 ? -0.5f * degreesOfRotation * m_vehicle->steeringAngle() / maxAngle : 0.0f;
  // Unchanged since this frame's turn was last put on it (a parked vehicle's wheel): nothing to do.
  if (turn == m_turn && steeringWheel->localRotation() == m_turned) return;
  const Vec3 e = steeringWheel->localEulerAngles();
  steeringWheel->setLocalEulerAngles({e.x, e.y, turn});
  m_turn = turn;
  m_turned = steeringWheel->localRotation();
}

}  // namespace ravo
