// CameraOrbitCar: the showroom camera, circling `target_Car` under the pointer axes.
//
// After all updates: "Mouse X" turns the heading and "Mouse Y" the pitch (kept in -30..85
// degrees), and the camera sits `distance` behind the target's origin along that rotation. The
// wheel moves it 1 m nearer or farther per frame it turns, with no bound (past 0 the camera goes
// through the target to its far side), seen from the next frame. Right Shift held freezes the
// orbit; the camera still follows the target's position. On a touch screen the pointer axes
// follow the first finger (Input), so a drag circles the vehicle as the mouse does.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class CameraOrbitCar : public Component {
 public:
  Ref<Object> target_Car;  // the object orbited
  float distance = 6;      // m from the target's origin

  // angle brought once into -360..360 (one turn added below, then one taken above), then
  // clamped to min..max; degrees.
  static float ClampAngle(float angle, float min, float max);

  float heading() const { return x; }  // deg, never wrapped
  float pitch() const { return y; }    // deg

  static void describe(TypeBuilder<CameraOrbitCar>& t);

 protected:
  void onAfterUpdates() override;

 private:
  static constexpr float kXSpeed = 250, kYSpeed = 120;  // speed factors when not frozen
  float x = 0;              // deg, heading
  float y = 0;              // deg, pitch
  float xSpeed = kXSpeed;   // deg per axis unit, times 0.02
  float ySpeed = kYSpeed;
  float yMinLi = -30;       // deg, lowest pitch
  float yMaxLi = 85;        // deg, highest pitch
};

}  // namespace ravo
