// RearViewMirror: the driver's rear-view mirror. It sits on the vehicle camera's object tagged
// "Spion", beside a Camera drawing into the texture kMirrorTexture and a CamInvert that flips that
// picture left to right; `picture` is the UI image showing the texture.
//
// The vehicle camera (`vehicleCamera`) shows and hides the "Spion" object as the views cycle.
// While it is shown, the mirror draws, and shows `picture`, only in the frames in which the
// vehicle camera is in the driver's seat and its own camera draws (the full-screen map switches
// it off): a chase or orbit view is never covered by a mirror, and the mirror's camera, switched
// off there, costs nothing.
//
// Each time its camera is about to draw, the mirror takes its place from the point the
// driver's-seat view copies (the driver view point of the vehicle bearing "Player", or the
// target itself when there is none): on the vehicle's centre line (x = 0 in its frame), `ahead` m
// forward of and `above` m above that point, looking straight back along the vehicle, tilted
// down by `tilt` degrees, whichever way the driver's head is turned. The vehicle camera takes that
// point from whatever bears "Player", so the mirror moves into each vehicle the player boards.
// Placed only when drawn: without a renderer nothing here runs but the per-frame switch.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/render/render.h"

namespace ravo {

class CameraController;
class Content;

inline constexpr const char* kMirrorTexture = "Spion";  // the texture the mirror camera draws into

// Declares kMirrorTexture to a world's content, so scenes may show it.
void declareMirrorPicture(Content& content);

class RearViewMirror : public Component, public CameraHooks {
 public:
  Ref<CameraController> vehicleCamera;  // whose driver's seat the mirror belongs to
  Ref<Object> picture;                  // shown while the mirror draws
  float ahead = 0.45f;                  // m forward of the driver's eye
  float above = 0.12f;                  // m above the driver's eye
  float tilt = 2;                       // degrees the mirror looks down

  bool drawing() const { return drawing_; }

  static void describe(TypeBuilder<RearViewMirror>& t);

 protected:
  void onFirstFrame() override;
  void onAfterUpdates() override;
  void onDisabled() override;
  void onPreCull(Camera& camera) override;

 private:
  void show(bool on);

  Ref<Camera> cam_;
  bool drawing_ = false;
};

}  // namespace ravo
