// CameraSmoothFollow: the chase view, behind and above the followed point.
//
// The wanted heading is the direction of travel (the horizontal velocity of the followed point,
// smoothed, counted only above 1 m/s) or, without followVelocity, the target's own heading. The
// camera's heading turns towards it at rotationDamping per second, its height follows the
// wanted height by heightDamping per frame, and it looks at a point height * viewHeightRatio
// above the followed point. Bodies move only in physics steps, so the velocity is measured over
// the physics time between two frames (the frame time when no step ran: for targets moved by
// code); a frame of zero length (paused game) measures none.
#pragma once

#include "cameras/camera_mode.h"
#include "platform/core/reflection.h"

namespace ravo {

class CameraSmoothFollow : public CameraMode {
 public:
  float distance = 10;          // m behind, horizontally
  float height = 5;             // m above the followed point
  float viewHeightRatio = 0.5f; // share of height above the followed point that is looked at
  float heightDamping = 2;      // per-frame interpolation factor of the height
  float rotationDamping = 3;    // 1/s, heading interpolation rate
  bool followVelocity = true;   // heading from the direction of travel
  float velocityDamping = 5;    // 1/s, velocity smoothing rate

  void SetViewConfig(const VehicleViewConfig& viewConfig) override;
  void Reset(Object& self, Object* target, Vec3 targetOffset) override;
  void Advance(Object& self, Object* target, Vec3 targetOffset) override;

  static void describe(TypeBuilder<CameraSmoothFollow>& t);

 private:
  void trackVelocity(Vec3 followed, float seconds);
  float sinceLastFrame(const Object& self);  // s of motion since the last call

  Vec3 m_smoothLastPos;         // m, the followed point last frame
  Vec3 m_smoothVelocity;        // m/s, horizontal
  float m_smoothTargetAngle = 0;  // deg, wanted heading
  double m_lastPhysicsTime = 0;   // s, the world's physics time at the last frame
};

}  // namespace ravo
