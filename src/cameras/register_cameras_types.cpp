/*
 * Enters the camera components, with the records and the enumeration that go with them, into the
 * shared type registry under fixed names. The work is done on the first call; later calls find
 * CameraController already there and return.
 */
#include "cameras/register_cameras_types.h"

#include "cameras/cam_map.h"
#include "cameras/cam_rotate.h"
#include "cameras/camera_controller.h"
#include "cameras/camera_orbit_car.h"
#include "cameras/driver_seat_look.h"
#include "cameras/map_overlay.h"
#include "cameras/mini_map_cam_compas.h"
#include "cameras/rear_view_mirror.h"
#include "cameras/vehicle_view_config.h"
#include "cameras/vehicle_visuals.h"
#include "platform/core/reflection.h"

namespace ravo {

void registerCamerasTypes() {
  TypeRegistry& r = typeRegistry();
  // This one name stands for the whole set: if CameraController were registered elsewhere
  // beforehand, none of the types below would be added.
  if (r.find("CameraController")) return;  // already done
  using Mode = CameraController::Mode;
  // The mode names and the records go in ahead of CameraController, as MapPlace does ahead of
  // MapOverlay.
  r.enumeration<Mode>("CameraController.Mode", {{"Supir", Mode::Supir}, {"Follow", Mode::Follow}, {"Orbit", Mode::Orbit}});
  r.record<CameraAttachTo>("CameraAttachTo");
  r.record<CameraSmoothFollow>("CameraSmoothFollow");
  r.record<CameraMouseOrbit>("CameraMouseOrbit");
  r.component<VehicleViewConfig>("VehicleViewConfig");
  r.component<VehicleVisuals>("VehicleVisuals");
  r.component<CameraController>("CameraController");
  r.component<CameraOrbitCar>("CameraOrbitCar");
  r.component<CamRotate>("CamRotate");
  r.component<CamMap>("CamMap");
  r.component<MiniMapCamCompas>("MiniMapCamCompas");
  r.record<MapPlace>("MapPlace");
  r.component<MapOverlay>("MapOverlay");
  r.component<DriverSeatLook>("DriverSeatLook");
  r.component<RearViewMirror>("RearViewMirror");
}

}  // namespace ravo
