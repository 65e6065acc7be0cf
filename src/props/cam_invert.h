// CamInvert: turns its camera's picture into a mirror image (rear-view mirrors). Every frame,
// before the cameras draw, it rebuilds the camera's projection from the camera's own settings
// (field of view, clips, the aspect of what it draws into) and multiplies it on the right by a
// scale of (-1, 1, 1), which mirrors the picture left to right. Mirroring turns every triangle's
// winding round, so it also marks the camera to draw with inverted back-face culling; the
// renderer inverts the culling only while this camera draws, so other cameras are unaffected.
// Switched off, it gives the camera back its own projection and normal culling.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class Camera;

class CamInvert : public Component {
 public:
  Ref<Camera> cam;  // the camera on this object, found before the first frame

  static void describe(TypeBuilder<CamInvert>& t);

 protected:
  void onFirstFrame() override;
  void onAfterUpdates() override;
  void onDisabled() override;
};

}  // namespace ravo
