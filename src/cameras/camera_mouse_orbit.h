// CameraMouseOrbit: the touch orbit view about the followed point.
//
// One finger (or the mouse, which acts as finger 0 without a touch screen) turns the view: the
// drag feeds heading and pitch speeds (deg per frame) that decay at 5/s; dragging up lowers the
// pitch, which stays in 2..80 degrees. Two fingers pinch: spreading them drives `distance`
// towards distanceMin, closing them towards distanceMax, easing at 1.5/s; the mouse wheel steps
// it by distancePerScrollNotch. The orbit distance eases towards `distance` at 5/s. A finger that
// is over the UI, or went down on it, neither turns nor zooms; nor does the mouse over the UI. With a vehicle target and the
// controller's cameraCollisions on, the camera stops where a sphere the size of its near plane,
// swept from the followed point, first meets an obstacle on the controller's collisionMask.
#pragma once

#include <vector>

#include "cameras/camera_mode.h"
#include "platform/core/reflection.h"

namespace ravo {

class Camera;
class Input;
class UiSystem;
class VehicleController;

class CameraMouseOrbit : public CameraMode {
 public:
  float distance = 10;             // m, wanted orbit distance
  float distanceMin = 3;           // m
  float distanceMax = 50;          // m
  float distancePerScrollNotch = 2;  // m per mouse-wheel notch (away from the user zooms in)

  void SetViewConfig(const VehicleViewConfig& viewConfig) override;
  void Initialize(Object& self) override;
  void Reset(Object& self, Object* target, Vec3 targetOffset) override;
  void Advance(Object& self, Object* target, Vec3 targetOffset) override;

  static void describe(TypeBuilder<CameraMouseOrbit>& t);

 private:
  Vec3 placeCamera(Vec3 followed, const Quat& rotation) const;
  void updateUiBlocking(const Input& input);
  void turnByDrag(const Input& input, float dt);
  void zoomByPinch(const Input& input, float dt);
  void zoomByWheel(const Input& input);

  Ref<VehicleController> m_vehicle;
  Camera* m_camera = nullptr;
  float rotationYAxis = 0;         // deg, heading
  float rotationXAxis = 0;         // deg, pitch
  float m_orbitDistance = 0;       // m, smoothed
  float velocityX = 0;             // deg per frame, heading
  float velocityY = 0;             // deg per frame, pitch
  UiSystem* eventSystem = nullptr;
  bool uiBlocking = false;
  std::vector<int> m_touchesFromUi;  // ids of fingers down that went down over the UI
};

}  // namespace ravo
