/*
 * Accumulates pointer movement into two angles and rebuilds the whole camera pose from them,
 * reading nothing back from the camera object.
 */
#include "cameras/camera_orbit_car.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/input/input.h"

namespace ravo {

namespace {
// With the default factors one axis unit turns 250 * 0.02 = 5 degrees of heading and 120 * 0.02 =
// 2.4 degrees of pitch.
constexpr float kAxisStep = 0.02f;  // the speed factors' scale, per axis unit
constexpr float kZoomStep = 1;      // m per frame the wheel turns
}  // namespace

void CameraOrbitCar::describe(TypeBuilder<CameraOrbitCar>& t) {
  t.field("target_Car", &CameraOrbitCar::target_Car);
  t.field("distance", &CameraOrbitCar::distance, "m");
}

// A single turn is corrected: -370 becomes -10, while 725 becomes 365 and then clamps to max.
float CameraOrbitCar::ClampAngle(float angle, float min, float max) {
  if (angle < -360) angle += 360;
  if (angle > 360) angle -= 360;
  return std::clamp(angle, min, max);
}

void CameraOrbitCar::onAfterUpdates() {
  const Input* input = world().service<Input>();
  if (!input) return;
  if (target_Car) {
    x += input->axis("Mouse X") * xSpeed * kAxisStep;
    y -= input->axis("Mouse Y") * ySpeed * kAxisStep;
    y = ClampAngle(y, yMinLi, yMaxLi);
    const Quat rotation = Quat::fromEuler(y, x, 0);
    object().setPositionAndRotation(target_Car->position() + rotation * Vec3{0, 0, -distance}, rotation);
  }
  // The wheel and Right Shift are read without a target too, so their effect carries over to the
  // next one.
  const float wheel = input->axis("Mouse ScrollWheel");
  if (wheel > 0) distance -= kZoomStep;
  else if (wheel < 0) distance += kZoomStep;
  if (input->keyPressed("Right Shift")) {
    xSpeed = 0;
    ySpeed = 0;
  } else if (input->keyReleased("Right Shift")) {
    xSpeed = kXSpeed;
    ySpeed = kYSpeed;
  }
}

}  // namespace ravo
