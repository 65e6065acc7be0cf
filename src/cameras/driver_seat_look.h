// DriverSeatLook: the look-left and look-right buttons of the driver's seat. The driver's-seat
// view copies the vehicle's driver view point, so the turn camera (CamRotate) sits on that point
// in each vehicle; as the player changes vehicles these operations reach the CamRotate of the
// point the view follows now (`camera`'s driver's-seat attachTarget). Nothing happens when that
// point has none.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class CamRotate;
class CameraController;

class DriverSeatLook : public Component {
 public:
  Ref<CameraController> camera;

  void KeKanan();
  void NoKanan();
  void KeKiri();
  void NoKiri();

  static void describe(TypeBuilder<DriverSeatLook>& t);

 private:
  CamRotate* head() const;
};

}  // namespace ravo
