/*
 * Estimates where the followed point is heading and eases the camera round behind it. Reset seeds
 * the motion state, and Advance then measures the elapsed motion time, updates the wanted heading
 * through trackVelocity and moves the camera from its present pose. Reset must precede Advance on
 * a new target, or the jump between the two targets would be measured as speed.
 */
#include "cameras/camera_smooth_follow.h"

#include <cmath>

#include "cameras/vehicle_view_config.h"
#include "platform/core/world.h"

namespace ravo {

namespace {
constexpr float kMinTravelSpeed = 1;  // m/s: slower travel keeps the last heading

// Degrees from +z towards +x: (0, 0, 1) gives 0 and (1, 0, 0) gives 90, matching the euler y used
// for the target's heading.
float headingOf(const Vec3& v) { return std::atan2(v.x, v.z) * kRadToDeg; }
}  // namespace

void CameraSmoothFollow::describe(TypeBuilder<CameraSmoothFollow>& t) {
  t.field("distance", &CameraSmoothFollow::distance, "m");
  t.field("height", &CameraSmoothFollow::height, "m");
  t.field("viewHeightRatio", &CameraSmoothFollow::viewHeightRatio);
  t.field("heightDamping", &CameraSmoothFollow::heightDamping);
  t.field("rotationDamping", &CameraSmoothFollow::rotationDamping, "1/s");
  t.field("followVelocity", &CameraSmoothFollow::followVelocity);
  t.field("velocityDamping", &CameraSmoothFollow::velocityDamping, "1/s");
}

void CameraSmoothFollow::SetViewConfig(const VehicleViewConfig& viewConfig) {
  distance = viewConfig.viewDistance;
  height = viewConfig.viewHeight;
}

void CameraSmoothFollow::Reset(Object& self, Object* target, Vec3 targetOffset) {
  if (!target) return;
  m_lastPhysicsTime = self.world().clock().physicsTime;
  m_smoothLastPos = target->position() + targetOffset;
  // A forward seed gives the first blends a sensible direction; blending from zero or from the old
  // target's velocity would not.
  m_smoothVelocity = target->forward() * 2;
  m_smoothTargetAngle = target->eulerAngles().y;
}

float CameraSmoothFollow::sinceLastFrame(const Object& self) {
  const FrameClock& clock = self.world().clock();
  // A body at 10 m/s moves 0.2 m in a 0.02 s step. Dividing by that step gives 10, whereas a
  // 0.0167 s frame time would give 12 and make the heading jitter.
  const double stepped = clock.physicsTime - m_lastPhysicsTime;
  m_lastPhysicsTime = clock.physicsTime;
  return stepped > 0 ? static_cast<float>(stepped) : clock.deltaTime;
}

void CameraSmoothFollow::trackVelocity(Vec3 followed, float seconds) {
  Vec3 v = (followed - m_smoothLastPos) / seconds;
  v.y = 0;
  // Stored before the speed test, so slow frames do not pile up into one large displacement later.
  m_smoothLastPos = followed;
  if (v.length() <= kMinTravelSpeed) return;
  m_smoothVelocity = lerp(m_smoothVelocity, v, velocityDamping * seconds);
  m_smoothTargetAngle = headingOf(m_smoothVelocity);
}

void CameraSmoothFollow::Advance(Object& self, Object* target, Vec3 targetOffset) {
  if (!target) return;
  const float dt = self.world().clock().deltaTime;
  const Vec3 followed = target->position() + targetOffset;
  // The test also keeps trackVelocity from dividing by zero.
  if (const float moved = sinceLastFrame(self); moved > 0) trackVelocity(followed, moved);
  if (!followVelocity) m_smoothTargetAngle = target->eulerAngles().y;

  const float heading = lerpAngle(self.eulerAngles().y, m_smoothTargetAngle, rotationDamping * dt);
  const float cameraHeight = lerp(self.position().y, followed.y + height, heightDamping);
  // Only the heading is used here, so `distance` stays horizontal; the eased height replaces y
  // afterwards.
  Vec3 position = followed - Quat::fromEuler(0, heading, 0).forward() * distance;
  position.y = cameraHeight;
  self.setPosition(position);
  self.lookAt(followed + Vec3{0, height * viewHeightRatio, 0}, Vec3::up());
}

}  // namespace ravo
