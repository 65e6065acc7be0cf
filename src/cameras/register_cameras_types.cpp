#include "cameras/register_cameras_types.h"

#include "cameras/camera_controller.h"
#include "cameras/vehicle_view_config.h"
#include "cameras/vehicle_visuals.h"
#include "platform/core/reflection.h"

namespace ravo {

void registerCamerasTypes() {
  TypeRegistry& r = typeRegistry();
  if (r.find("CameraController")) return;  // already done
  using Mode = CameraController::Mode;
  r.enumeration<Mode>("CameraController.Mode", {{"Supir", Mode::Supir}, {"Follow", Mode::Follow}, {"Orbit", Mode::Orbit}});
  r.record<CameraAttachTo>("CameraAttachTo");
  r.record<CameraSmoothFollow>("CameraSmoothFollow");
  r.record<CameraMouseOrbit>("CameraMouseOrbit");
  r.component<VehicleViewConfig>("VehicleViewConfig");
  r.component<VehicleVisuals>("VehicleVisuals");
  r.component<CameraController>("CameraController");
}

}  // namespace ravo
