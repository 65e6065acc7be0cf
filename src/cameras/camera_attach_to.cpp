/*
 * Snaps the camera to a point on each Advance, without smoothing and ignoring the offset.
 */
#include "cameras/camera_attach_to.h"

#include "cameras/vehicle_view_config.h"

namespace ravo {

void CameraAttachTo::describe(TypeBuilder<CameraAttachTo>& t) { t.field("attachTarget", &CameraAttachTo::attachTarget); }

// An empty driverView clears the previous vehicle's point, so Advance falls back to the target.
void CameraAttachTo::SetViewConfig(const VehicleViewConfig& viewConfig) { attachTarget = viewConfig.driverView; }

void CameraAttachTo::Advance(Object& self, Object* target, Vec3) {
  Object* point = attachTarget ? attachTarget.get() : target;
  if (!point) return;
  self.setPositionAndRotation(point->position(), point->rotation());
}

}  // namespace ravo
