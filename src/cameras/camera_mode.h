// CameraMode: the base of the vehicle camera's views, plain settings objects held by the
// CameraController and called only by it. Every operation does nothing here; each view overrides
// what it needs. `self` is the camera's object, `target` the followed object (may be null) and
// `targetOffset` the world offset from the target's origin to the followed point (m).
//
// Operations, in slot order: SetViewConfig (a vehicle's view settings), Initialize (each time
// the controller is enabled), Activate (the view becomes active), Reset (on activation, a new
// target, or on request), Advance (every frame while active), Deactivate (the view stops being
// active or the controller is disabled).
#pragma once

#include "platform/core/math.h"

namespace ravo {

class CameraController;
class Object;
class VehicleViewConfig;

class CameraMode {
 public:
  CameraController* controller = nullptr;  // the owner; set by the controller when it is made

  CameraMode() = default;
  CameraMode(const CameraMode&) = default;
  CameraMode& operator=(const CameraMode&) = default;
  virtual ~CameraMode() = default;

  virtual void SetViewConfig(const VehicleViewConfig& /*viewConfig*/) {}
  virtual void Initialize(Object& /*self*/) {}
  virtual void Activate(Object& /*self*/, Object* /*target*/, Vec3 /*targetOffset*/) {}
  virtual void Reset(Object& /*self*/, Object* /*target*/, Vec3 /*targetOffset*/) {}
  virtual void Advance(Object& /*self*/, Object* /*target*/, Vec3 /*targetOffset*/) {}
  virtual void Deactivate(Object& /*self*/, Object* /*target*/, Vec3 /*targetOffset*/) {}
};

}  // namespace ravo
