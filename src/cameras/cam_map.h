// CamMap: the full-screen map's camera rig. Its object looks straight down; `targetPanCam`, a
// child of it (the map camera itself), is panned in the rig's local x (world east) and y (world
// north) by dragging with the mouse or one finger, and is hidden before the first frame (the map
// panel shows it while the map is open, see MapPanel).
//
// Every frame, unless a pointer is over the UI or went down on it (asked only when `eventSystem`
// is set, and only while a mouse button or a finger is down: with none, nothing pans and
// blockedByUi() is false): a held left mouse button adds "Mouse X"/"Mouse Y" × 10 to the accumulated drag, one
// finger down (not the mouse standing in for one) adds
// its pixel delta (y up, scaled by the frame time over the touch's own delta time); after each
// the pan object eases towards minus ten times the accumulated drag by 3 × dt of the way, is
// clamped to the pan limits and has its local z set to 0. The accumulated drag itself is never
// limited, so after pushing past a limit a drag back moves the view only once it has come back
// inside. Between drags the pan object stays where it is.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class CamMap : public Component {
 public:
  // The scene's UI canvas: set, pointers over any element of the UI do not pan; empty, nothing
  // is asked and every drag pans.
  Ref<Object> eventSystem;
  Ref<Object> targetPanCam;   // moved in its parent's local frame
  Vec2 PanLimitsLeftRight;    // local x: lowest, highest (m)
  Vec2 PanLimitsUpDown;       // local y: lowest, highest (m)

  void CalcPan();                                       // adds the mouse axes × 10
  void CalcPanMobile(float veloDeltaX, float veloDeltaY);  // adds a finger's delta, pixels

  Vec2 accumulatedDrag() const { return {velocityPanX, velocityPanY}; }
  Vec3 wantedPosition() const { return tempPanPosition; }  // local, m
  bool blockedByUi() const { return uiBlocking; }

  static void describe(TypeBuilder<CamMap>& t);

 protected:
  void onFirstFrame() override;
  void onFrame() override;

 private:
  void panStep(float dt);
  bool pointerOverUi();

  bool uiBlocking = false;
  bool mouseFromUi = false;        // the held left button went down over the UI
  std::vector<int> touchesFromUi;  // ids of fingers down that went down over the UI
  Vec3 tempPanPosition;
  float velocityPanX = 0;
  float velocityPanY = 0;
};

}  // namespace ravo
