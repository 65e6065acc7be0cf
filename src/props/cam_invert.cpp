/*
 * After each frame's updates, gives the camera a mirrored projection and inverted culling, and
 * undoes both when disabled. The projection is rebuilt from the camera's settings, never from the
 * previous result, so changed settings take effect and the mirroring cannot cancel itself on the
 * next frame.
 */
#include "props/cam_invert.h"

#include "platform/core/world.h"
#include "platform/render/render.h"

namespace ravo {

namespace {

// Width over height of the part of the screen or texture the camera draws into.
float drawnAspect(const Camera& camera, const Screen& screen) {
  const PixelSize size = targetSize(camera, screen);
  const float width = static_cast<float>(size.width) * camera.viewport.width;
  const float height = static_cast<float>(size.height) * camera.viewport.height;
  // An 800 by 600 target with a viewport of 0.5 by 0.25 gives 400 / 150, about 2.67; zero height
  // gives 1 instead of dividing by zero.
  return height > 0 ? width / height : 1;
}

}  // namespace

void CamInvert::describe(TypeBuilder<CamInvert>&) {}

void CamInvert::onFirstFrame() { cam = object().getComponent<Camera>(); }

void CamInvert::onAfterUpdates() {
  Camera* camera = cam.get();
  if (!camera) return;
  const Mat4 own = Mat4::perspective(camera->fieldOfView, drawnAspect(*camera, world().screen()), camera->nearClip,
                                     camera->farClip);
  camera->customProjection = own * Mat4::scaling({-1, 1, 1});
  camera->invertCulling = true;
}

void CamInvert::onDisabled() {
  if (Camera* camera = cam.get()) {
    camera->customProjection.reset();
    camera->invertCulling = false;
  }
}

}  // namespace ravo
