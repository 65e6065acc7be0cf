// CameraAttachTo: the driver's-seat view. The camera copies the world position and rotation of
// `attachTarget` (the vehicle's driver view point), or of the target when that is empty.
#pragma once

#include "cameras/camera_mode.h"
#include "platform/core/reflection.h"

namespace ravo {

class CameraAttachTo : public CameraMode {
 public:
  Ref<Object> attachTarget;  // the point copied

  void SetViewConfig(const VehicleViewConfig& viewConfig) override;
  void Advance(Object& self, Object* target, Vec3 targetOffset) override;

  static void describe(TypeBuilder<CameraAttachTo>& t);
};

}  // namespace ravo
