/*
 * Drives one of three camera views at a time on its own object. onFrame looks up the target by
 * tag; onAfterUpdates then reacts to a changed target, recomputes the offset, carries out a
 * pending mode change and advances the view. Mode requests only write `mode`, while m_prevMode
 * names the view that is really active until the hand-over in onAfterUpdates makes them equal.
 */
#include "cameras/camera_controller.h"

#include "cameras/vehicle_view_config.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/rigid_body.h"

namespace ravo {

void CameraController::describe(TypeBuilder<CameraController>& t) {
  t.field("mode", &CameraController::mode);
  t.field("followCenterOfMass", &CameraController::followCenterOfMass);
  t.field("Supir", &CameraController::Supir);
  t.field("Follow", &CameraController::Follow);
  t.field("Orbit", &CameraController::Orbit);
  t.field("CameraLooks", &CameraController::CameraLooks);
  t.field("cameraCollisions", &CameraController::cameraCollisions);
  t.field("collisionMask", &CameraController::collisionMask);
  t.operation("NextCameraMode", &CameraController::NextCameraMode);
  t.operation("CameraSopir", &CameraController::CameraSopir);
  t.operation("CameraFollow", &CameraController::CameraFollow);
  t.operation("ResetCamera", &CameraController::ResetCamera);
}

void CameraController::onCreated() {
  Supir.controller = this;
  Follow.controller = this;
  Orbit.controller = this;
}

void CameraController::onEnabled() {
  m_transform = &object();
  // Filled before AdquireTarget, which passes the view config to the modes in this list and resets
  // the active one.
  m_cameraModes = {&Supir, &Follow, &Orbit};
  for (CameraMode* v : m_cameraModes) v->Initialize(*m_transform);
  AdquireTarget();
  ComputeTargetOffset();
  m_prevTarget = m_target;
  view(mode).Activate(*m_transform, target(), m_targetOffset);
  view(mode).Reset(*m_transform, target(), m_targetOffset);
  m_prevMode = mode;
}

void CameraController::onDisabled() {
  // Uses m_prevMode because a mode requested since the last hand-over has not been activated and
  // must not be deactivated.
  if (hasViews()) view(m_prevMode).Deactivate(*m_transform, target(), m_targetOffset);
}

void CameraController::onFirstFrame() {
  m_target = world().findWithTag("Player");
  Spion = world().findWithTag("Spion");
  if (!Spion) logWarning("CameraController on " + world().pathOf(&object()) + ": no object tagged \"Spion\"; the driver's seat has no mirror");
  showMirror(false);
}

void CameraController::onFrame() { m_target = world().findWithTag("Player"); }

// Order matters: the new target's config and offset are in place before a view is activated or
// advanced, and a press of C takes effect in the same frame.
void CameraController::onAfterUpdates() {
  if (m_target.get() != m_prevTarget.get()) {
    AdquireTarget();
    m_prevTarget = m_target;
  }
  ComputeTargetOffset();
  // Key C crouches a person instead; the target's view is looked at only when C is pressed.
  const auto onFoot = [this] {
    const auto* config = m_target ? m_target->getComponent<VehicleViewConfig>() : nullptr;
    return config && config->onFoot;
  };
  if (const auto* input = world().service<Input>(); input && input->keyPressed("C") && !onFoot()) NextCameraMode();
  if (mode != m_prevMode) {
    // The old view is closed before the new one opens, as both work on the same transform.
    view(m_prevMode).Deactivate(*m_transform, target(), m_targetOffset);
    view(mode).Activate(*m_transform, target(), m_targetOffset);
    view(mode).Reset(*m_transform, target(), m_targetOffset);
    m_prevMode = mode;
  }
  view(mode).Advance(*m_transform, target(), m_targetOffset);
}

void CameraController::AdquireTarget() {
  const auto* config = m_target ? m_target->getComponent<VehicleViewConfig>() : nullptr;
  if (config) SetViewConfig(*config);
  m_targetRigidbody = followCenterOfMass && m_target ? m_target->getComponent<RigidBody>() : nullptr;
  // A target without a body (not expected) is followed at its origin.
  if (m_targetRigidbody) m_localTargetOffset = m_targetRigidbody->centerOfMass;
  ResetCamera();
}

// Turns the local centre of mass into world axes every frame, since the target rotates. For (0,
// 0.5, 0.2) on an upright target whose forward points along world x, the offset is (0.2, 0.5, 0).
void CameraController::ComputeTargetOffset() {
  const bool useBody = followCenterOfMass && m_targetRigidbody && m_target;
  m_targetOffset = useBody ? m_target->transformDirection(m_localTargetOffset) : Vec3::zero();
}

void CameraController::NextCameraMode() {
  if (!isActiveAndEnabled()) return;
  const int next = static_cast<int>(mode) + 1;
  // Past the last mode the cycle starts again at Supir.
  mode = next < kModeCount ? static_cast<Mode>(next) : Mode::Supir;
  showMirror(mode == Mode::Supir);
}

void CameraController::CameraSopir() { mode = Mode::Supir; }

void CameraController::CameraFollow() { mode = Mode::Follow; }

void CameraController::ResetCamera() {
  if (!isActiveAndEnabled() || !hasViews()) return;
  // Resets the view now in use; one just requested gets its own Reset when it is activated.
  view(m_prevMode).Reset(*m_transform, target(), m_targetOffset);
}

// Every view gets the config, not just the active one, so a later mode change already finds the
// current target's settings.
void CameraController::SetViewConfig(const VehicleViewConfig& viewConfig) {
  for (CameraMode* v : m_cameraModes)
    if (v) v->SetViewConfig(viewConfig);
}

// Either object may be absent; the other is still switched.
void CameraController::showMirror(bool visible) {
  if (Spion) Spion->setActive(visible);
  if (CameraLooks) CameraLooks->setActive(visible);
}

}  // namespace ravo
