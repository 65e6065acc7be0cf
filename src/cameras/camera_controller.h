// CameraController: the gameplay camera, following whatever bears the "Player" tag in one of
// three views: Supir (driver's seat), Follow (chase) and Orbit (touch orbit).
//
// The target is looked up by tag every frame, so the camera moves over when the player boards or
// leaves a vehicle; a new target's VehicleViewConfig (if it has one) sets up every view, and its
// rigid body's centre of mass becomes the followed point when followCenterOfMass is on. After all
// updates the requested `mode` takes effect (the old view deactivates, the new one activates and
// resets) and the active view moves the camera. Key C (not while the target is a person on foot,
// whose VehicleViewConfig says onFoot: there C crouches) and NextCameraMode cycle Supir, Follow,
// Orbit, showing the mirror (tagged "Spion") and CameraLooks in Supir only; CameraSopir and
// CameraFollow pick a view and leave the mirror as it is. Both are hidden before the first frame;
// a scene without a "Spion" object logs that its driver's seat has no mirror.
#pragma once

#include <array>
#include <cstdint>

#include "cameras/camera_attach_to.h"
#include "cameras/camera_mouse_orbit.h"
#include "cameras/camera_smooth_follow.h"
#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class RigidBody;
class VehicleViewConfig;

class CameraController : public Component {
 public:
  enum class Mode : int32_t { Supir = 0, Follow = 1, Orbit = 2 };

  Mode mode = Mode::Follow;        // the requested view
  bool followCenterOfMass = true;  // follow the target's centre of mass, not its origin
  CameraAttachTo Supir;
  CameraSmoothFollow Follow;
  CameraMouseOrbit Orbit;
  Ref<Object> CameraLooks;         // shown and hidden with the mirror
  bool cameraCollisions = true;    // the orbit view keeps out of obstacles
  int32_t collisionMask = -5;      // layers the orbit view's queries test: all but "Ignore Raycast"

  void NextCameraMode();
  void CameraSopir();
  void CameraFollow();
  void ResetCamera();
  void SetViewConfig(const VehicleViewConfig& viewConfig);

  Object* target() const { return m_target.get(); }
  Mode activeMode() const { return m_prevMode; }

  static void describe(TypeBuilder<CameraController>& t);

 protected:
  void onCreated() override;
  void onEnabled() override;
  void onDisabled() override;
  void onFirstFrame() override;
  void onFrame() override;
  void onAfterUpdates() override;

 private:
  static constexpr int kModeCount = 3;
  CameraMode& view(Mode m) { return *m_cameraModes[static_cast<size_t>(m)]; }
  bool hasViews() const { return m_cameraModes[0] != nullptr; }
  void AdquireTarget();
  void ComputeTargetOffset();
  void showMirror(bool visible);

  Ref<Object> m_target;
  Ref<Object> Spion;
  Object* m_transform = nullptr;
  Mode m_prevMode = Mode::Follow;
  std::array<CameraMode*, kModeCount> m_cameraModes{};  // Supir, Follow, Orbit once enabled
  Ref<Object> m_prevTarget;
  Ref<RigidBody> m_targetRigidbody;
  Vec3 m_localTargetOffset;  // m, target frame
  Vec3 m_targetOffset;       // m, world
};

}  // namespace ravo
