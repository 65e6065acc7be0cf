/*
 * Forwards four button operations, exposed by name through reflection, to the CamRotate found by
 * one shared lookup.
 */
#include "cameras/driver_seat_look.h"

#include "cameras/cam_rotate.h"
#include "cameras/camera_controller.h"

namespace ravo {

void DriverSeatLook::describe(TypeBuilder<DriverSeatLook>& t) {
  t.field("camera", &DriverSeatLook::camera);
  t.operation("KeKanan", &DriverSeatLook::KeKanan);
  t.operation("NoKanan", &DriverSeatLook::NoKanan);
  t.operation("KeKiri", &DriverSeatLook::KeKiri);
  t.operation("NoKiri", &DriverSeatLook::NoKiri);
}

// Looked up afresh on each call, because a stored pointer would go on turning the previous
// vehicle's view. A missing camera, attach point or CamRotate gives null, which the four callers
// ignore.
CamRotate* DriverSeatLook::head() const {
  Object* seat = camera ? camera->Supir.attachTarget.get() : nullptr;
  return seat ? seat->getComponent<CamRotate>() : nullptr;
}

void DriverSeatLook::KeKanan() {
  if (CamRotate* r = head()) r->KeKanan();
}
void DriverSeatLook::NoKanan() {
  if (CamRotate* r = head()) r->NoKanan();
}
void DriverSeatLook::KeKiri() {
  if (CamRotate* r = head()) r->KeKiri();
}
void DriverSeatLook::NoKiri() {
  if (CamRotate* r = head()) r->NoKiri();
}

}  // namespace ravo
