/*
 * Decides once per frame whether the mirror draws, and works out its pose only when a camera is
 * about to render. onAfterUpdates compares the wanted state with drawing_ and calls show on a
 * change, which switches the camera and the UI picture together; onPreCull then places the object
 * relative to the root of the vehicle that holds the eye point.
 */
#include "cameras/rear_view_mirror.h"

#include "cameras/camera_controller.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace ravo {

void declareMirrorPicture(Content& content) { content.declare(AssetKind::Texture, kMirrorTexture); }

void RearViewMirror::describe(TypeBuilder<RearViewMirror>& t) {
  t.field("vehicleCamera", &RearViewMirror::vehicleCamera);
  t.field("picture", &RearViewMirror::picture);
  t.field("ahead", &RearViewMirror::ahead);
  t.field("above", &RearViewMirror::above);
  t.field("tilt", &RearViewMirror::tilt);
}

void RearViewMirror::onFirstFrame() {
  cam_ = object().getComponent<Camera>();
  const char* missing = !cam_ ? "no Camera on its object" : !vehicleCamera ? "no vehicleCamera" : nullptr;
  if (missing) logWarning("RearViewMirror on " + world().pathOf(&object()) + ": " + missing + "; the mirror stays dark");
}

void RearViewMirror::onAfterUpdates() {
  // The requested view takes effect in this same step of the frame (CameraController). A view
  // whose own camera is off (covered by the full-screen map) has no mirror either.
  const CameraController* controller = vehicleCamera.get();
  const Camera* view = controller ? controller->object().getComponent<Camera>() : nullptr;
  const bool wanted = cam_ && controller && controller->isActiveAndEnabled() && controller->mode == CameraController::Mode::Supir &&
                      view && view->isActiveAndEnabled();
  // The camera's own switch is compared too: a camera that starts enabled while drawing_ is still
  // false would otherwise keep drawing outside the driver's seat.
  if (wanted != drawing_ || (cam_ && cam_->enabled() != wanted)) show(wanted);
}

// A disabled mirror gets no more per-frame checks, so the camera and picture are switched off
// here.
void RearViewMirror::onDisabled() { show(false); }

void RearViewMirror::show(bool on) {
  drawing_ = on;
  if (Camera* camera = cam_.get()) camera->setEnabled(on);
  if (Object* shown = picture.get()) shown->setActive(on);
}

void RearViewMirror::onPreCull(Camera&) {
  const CameraController* controller = vehicleCamera.get();
  if (!controller) return;
  Object* point = controller->Supir.attachTarget ? controller->Supir.attachTarget.get() : controller->target();
  if (!point) return;
  Object& vehicle = *point->root();
  // In the root's frame the sideways part of the eye can be dropped: with the default offsets, an
  // eye at (-0.4, 1.5, 0.6) puts the mirror at (0, 1.62, 1.05).
  const Vec3 eye = vehicle.inverseTransformPoint(point->position());
  object().setPositionAndRotation(vehicle.transformPoint({0, eye.y + above, eye.z + ahead}),
                                  vehicle.rotation() * Quat::fromEuler({tilt, 180, 0}));
}

}  // namespace ravo
