/*
 * Turns finger drags, pinches and wheel notches into a camera pose circling the followed point.
 * Advance is the core: it applies the turn speeds, eases the orbit distance, places the camera,
 * and reads input last, so what the fingers do now shows in the next frame. Input changes the
 * speeds and the wanted `distance`, while the smoothed m_orbitDistance is what placeCamera uses.
 * Initialize must run first, since it fetches the camera and UI system and takes the starting
 * angles; Reset finds the vehicle whose queries keep the view out of obstacles.
 */
#include "cameras/camera_mouse_orbit.h"

#include <algorithm>
#include <cmath>

#include "cameras/camera_controller.h"
#include "cameras/vehicle_view_config.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/packages/vehicles/vehicle_controller.h"
#include "platform/render/render.h"
#include "platform/ui/ui_system.h"

namespace ravo {

namespace {
constexpr float kMinPitch = 2, kMaxPitch = 80;  // deg
constexpr float kDecayRate = 5;                 // 1/s, turn speeds and orbit distance
constexpr float kDragScale = 0.03f;             // deg per pixel
// With 300000 m per pixel, a spread change of one pixel already overshoots the range, so the clamp
// in zoomByPinch picks a bound and kPinchRate alone sets how fast the zoom runs.
constexpr float kPinchScale = 100000 * 3;       // m per pixel of spread change: any pinch reaches a bound
constexpr float kPinchRate = 1.5f;              // 1/s
constexpr size_t kTouchesAsked = 3;             // fingers tested against the UI
constexpr float kNearPlaneMargin = 0.05f;       // m added to the sphere radius

Vec2 previousPosition(const Touch& t) { return t.position - t.deltaPosition; }
}  // namespace

void CameraMouseOrbit::describe(TypeBuilder<CameraMouseOrbit>& t) {
  t.field("distance", &CameraMouseOrbit::distance, "m");
  t.field("distanceMin", &CameraMouseOrbit::distanceMin, "m");
  t.field("distanceMax", &CameraMouseOrbit::distanceMax, "m");
  t.field("distancePerScrollNotch", &CameraMouseOrbit::distancePerScrollNotch, "m");
  // Initialize overwrites both angles from the camera's own pose, so values set through reflection
  // before it do not last.
  t.field("rotationYAxis", &CameraMouseOrbit::rotationYAxis, "deg");
  t.field("rotationXAxis", &CameraMouseOrbit::rotationXAxis, "deg");
}

// Changes the wanted distance alone; m_orbitDistance then glides to it in Advance instead of
// jumping.
void CameraMouseOrbit::SetViewConfig(const VehicleViewConfig& viewConfig) { distance = viewConfig.viewDistance; }

void CameraMouseOrbit::Initialize(Object& self) {
  m_camera = self.getComponent<Camera>();
  const Vec3 e = self.eulerAngles();
  rotationYAxis = e.y;
  // For example, an euler pitch of 350 becomes -10, which Advance then clamps to 2; left at 350 it
  // would clamp to 80 and throw the view to the top.
  rotationXAxis = deltaAngle(0, e.x);  // signed, so a camera tipped up reads negative
  m_orbitDistance = distance;
  eventSystem = self.world().service<UiSystem>();
}

void CameraMouseOrbit::Reset(Object&, Object* target, Vec3) {
  // A target without a VehicleController clears m_vehicle, which turns the obstacle test off in
  // placeCamera.
  if (target) m_vehicle = target->getComponent<VehicleController>();
}

void CameraMouseOrbit::Advance(Object& self, Object* target, Vec3 targetOffset) {
  if (!target) return;
  const float dt = self.world().clock().deltaTime;
  rotationYAxis += velocityX;
  rotationXAxis -= velocityY;
  // At 60 frames per second the factor is 5/60, so about 8% of the speed goes per frame and the
  // view coasts to a stop after the finger lifts.
  velocityX = lerp(velocityX, 0, kDecayRate * dt);
  velocityY = lerp(velocityY, 0, kDecayRate * dt);
  m_orbitDistance = lerp(m_orbitDistance, distance, kDecayRate * dt);
  // Clamped before the rotation is built, so the camera never passes the pole or dips below the
  // followed point's level.
  rotationXAxis = std::clamp(rotationXAxis, kMinPitch, kMaxPitch);

  const Quat rotation = Quat::fromEuler(rotationXAxis, rotationYAxis, 0);
  self.setPositionAndRotation(placeCamera(target->position() + targetOffset, rotation), rotation);

  const Input* input = self.world().service<Input>();
  if (!input) return;
  // Has to come before the three input handlers, because it decides whether this frame's fingers
  // or mouse belong to the UI.
  updateUiBlocking(*input);
  if (uiBlocking) return;
  turnByDrag(*input, dt);
  zoomByPinch(*input, dt);
  zoomByWheel(*input);
}

Vec3 CameraMouseOrbit::placeCamera(Vec3 followed, const Quat& rotation) const {
  const Vec3 back = rotation * Vec3{0, 0, -1};
  if (!m_vehicle || !controller || !controller->cameraCollisions) return followed + back * m_orbitDistance;
  RaycastFilter filter;
  filter.layerMask = static_cast<uint32_t>(controller->collisionMask);
  if (!m_camera) {
    const auto hit = m_vehicle->raycast(followed, back, m_orbitDistance, filter);
    return hit ? hit->point : followed + back * m_orbitDistance;
  }
  // The radius comes from the near plane's half height plus a margin: nearClip 0.3 and a 60 degree
  // field of view give 0.3 * 0.577 + 0.05, about 0.22 m.
  const float nearClip = m_camera->nearClip;
  const float radius = nearClip * std::tan(m_camera->fieldOfView * kDegToRad * 0.5f) + kNearPlaneMargin;
  // The sweep stops nearClip short of the orbit distance and never goes negative. With no hit the
  // camera sits at this reach, not at the full m_orbitDistance.
  const float reach = std::max(m_orbitDistance - nearClip, 0.0f);
  const auto hit = m_vehicle->sphereCast(followed, radius, back, reach, filter);
  return followed + back * (hit ? hit->distance : reach);
}

void CameraMouseOrbit::updateUiBlocking(const Input& input) {
  if (!eventSystem) return;
  const auto& touches = input.touches();
  // Lifted fingers are forgotten first, otherwise a later finger given the same id would count as
  // one that went down on the UI.
  std::erase_if(m_touchesFromUi, [&](int id) {
    const Touch* t = input.touch(id);
    return !t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Cancelled;
  });
  // Without a touch screen the mouse is the default pointer: over the UI, it neither turns nor zooms.
  uiBlocking = !input.touchScreenPresent() && eventSystem->isOverElement(input.mousePosition());
  for (size_t i = 0; i < std::min(touches.size(), kTouchesAsked); ++i) {
    const Touch& t = touches[i];
    const bool over = eventSystem->isOverElement(t.position);
    if (over && t.phase == TouchPhase::Began) m_touchesFromUi.push_back(t.id);
    const bool fromUi = std::find(m_touchesFromUi.begin(), m_touchesFromUi.end(), t.id) != m_touchesFromUi.end();
    // One finger on the UI blocks the whole frame's turning and zooming, including that of the
    // other fingers.
    uiBlocking = uiBlocking || over || fromUi;
  }
}

void CameraMouseOrbit::turnByDrag(const Input& input, float dt) {
  if (input.touches().size() != 1) return;
  const Touch& t = input.touches().front();
  // Rescales the touch's movement from its own time span to this frame's; the 0.001 avoids
  // division by zero. A 10 pixel drag with both times at 0.016 s gives k = 0.94 and adds about
  // 0.28 degrees per frame.
  const float k = dt / (t.deltaTime + 0.001f);
  velocityX += t.deltaPosition.x * k * kDragScale;
  velocityY -= t.deltaPosition.y * k * kDragScale;  // pixel rows grow downwards: up is negative
}

void CameraMouseOrbit::zoomByPinch(const Input& input, float dt) {
  if (input.touches().size() != 2) return;
  const Touch& a = input.touches()[0];
  const Touch& b = input.touches()[1];
  // The earlier spread is rebuilt from the touches' own deltas, so no state is kept between frames
  // and a new pinch cannot start with a jump.
  const float before = ravo::distance(previousPosition(a), previousPosition(b));
  const float now = ravo::distance(a.position, b.position);
  // Closing from 200 to 199 pixels asks for distanceMax. From 10 m with a maximum of 50, one frame
  // at 60 per second moves 40 * 0.025, giving 11 m. An unchanged spread asks for the current
  // distance.
  const float wanted = std::clamp((before - now) * kPinchScale + distance, distanceMin, distanceMax);
  distance = lerp(distance, wanted, kPinchRate * dt);
}

void CameraMouseOrbit::zoomByWheel(const Input& input) {
  if (input.scroll() == 0) return;
  distance = std::clamp(distance - input.scroll() * distancePerScrollNotch, distanceMin, distanceMax);
}

}  // namespace ravo
