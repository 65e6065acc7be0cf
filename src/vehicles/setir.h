// Setir: the on-screen steering wheel, turned with one finger and free to return to centre.
//
// Lives on the object tagged "Setir". `setir` is the wheel picture; its object also carries the
// EventTrigger (pointer down holds the wheel, drag moves the finger, end of drag lets go) and the
// UiGroup whose opacity shows whether the wheel is held. Angles are degrees; positive is a
// clockwise turn on screen, which steers right. Screen positions are pixels, origin top-left.
//
// Each frame a held wheel turns by as much as the finger went round the wheel centre since the
// last frame (clockwise adds, also when the finger crosses above or below the centre), except
// inside the centre dead zone (where the finger's angle is still recorded), clamped to
// +-maxAngle. A free wheel winds back by wheelFreeSpeed degrees per frame and snaps to 0 once
// closer than that. Only the end of a drag lets go: a tap without a drag leaves
// the wheel held until a later drag on it ends. Switching the wheel off (its panel hidden) lets go.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class EventTrigger;
class Image;
struct PointerEvent;
class UiGroup;
class UiRect;

class Setir : public Component {
 public:
  Ref<Image> setir;               // the wheel picture
  float maxAngle = 500;           // deg either side
  float wheelFreeSpeed = 10;      // deg per frame back to centre when let go
  float centerDeadZoneRadius = 5; // px about the centre where the finger turns nothing
  float defaultAlpha = 0.5f;      // opacity while free
  float activeAlpha = 1;          // opacity while held
  bool Interactable = true;       // false: a held wheel ignores the finger

  // wheelAngle / maxAngle in -1..1, three decimals, halves to even (0 when maxAngle <= 0).
  float GetInput() const;
  int GetAngle() const;           // wheelAngle rounded down
  bool isPressed() const { return isHold; }
  void SetupListeners();          // the three pointer listeners on the picture's EventTrigger

  static void describe(TypeBuilder<Setir>& t);

 protected:
  void onFirstFrame() override;
  void onFrame() override;
  void onDisabled() override;  // lets go: a hidden wheel hears no end of drag

 private:
  void holdAt(PointerEvent& down);
  float fingerAngle(Vec2 position) const;  // deg 0..180 from screen-up about wheelCenter
  static float clockAngle(float fingerDegrees, bool onRight);  // deg 0..360 clockwise from up
  bool returnToCentre();                   // false when it snapped to 0 this frame
  void followFinger();
  void setOpacity(float alpha);

  Ref<UiRect> wheelRect;
  Ref<UiGroup> canvasGroup;
  float wheelAngle = 0;       // deg, positive clockwise
  float wheelTempAngle = 0;   // deg, finger angle last frame
  float wheelNewAngle = 0;    // deg, finger angle this frame
  bool wheelTempOnRight = false;  // the finger was right of the centre last frame
  bool isHold = false;
  Vec2 wheelCenter;           // px, taken at start and at each pointer down
  Vec2 touchPos;              // px
  Ref<EventTrigger> eventTrigger;
};

}  // namespace ravo
