#include "vehicles/setir.h"

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"
#include "platform/ui/ui_controls.h"
#include "platform/ui/ui_elements.h"

namespace ravo {

namespace {
constexpr Vec2 kScreenUp{0, -1};  // pixel rows grow downwards
}

void Setir::describe(TypeBuilder<Setir>& t) {
  t.field("setir", &Setir::setir);
  t.field("maxAngle", &Setir::maxAngle, "deg");
  t.field("wheelFreeSpeed", &Setir::wheelFreeSpeed, "deg/frame");
  t.field("centerDeadZoneRadius", &Setir::centerDeadZoneRadius, "px");
  t.field("defaultAlpha", &Setir::defaultAlpha);
  t.field("activeAlpha", &Setir::activeAlpha);
  t.field("Interactable", &Setir::Interactable);
  t.field("wheelAngle", &Setir::wheelAngle, "deg");
  t.field("isHold", &Setir::isHold);
}

float Setir::GetInput() const {
  if (maxAngle <= 0) return 0;
  // Scaled before dividing, so exact halves stay exact and round to the even neighbour.
  const double thousandths = std::nearbyint(static_cast<double>(wheelAngle) * 1000.0 / static_cast<double>(maxAngle));
  return static_cast<float>(thousandths / 1000.0);
}

int Setir::GetAngle() const { return static_cast<int>(std::floor(wheelAngle)); }

void Setir::onFirstFrame() {
  Object& picture = setir->object();
  wheelRect = picture.getComponent<UiRect>();
  canvasGroup = picture.getComponent<UiGroup>();
  wheelCenter = wheelRect->placement().pivot;
  setOpacity(defaultAlpha);
  SetupListeners();
}

void Setir::SetupListeners() {
  eventTrigger = setir->object().getComponent<EventTrigger>();
  // The trigger may outlive this component (another object): each listener checks it is still here.
  const Ref<Setir> self(this);
  eventTrigger->addListener(PointerEventKind::Down, [self](PointerEvent& e) {
    if (self) self->holdAt(e);
  });
  eventTrigger->addListener(PointerEventKind::Drag, [self](PointerEvent& e) {
    if (!self) return;
    e.use();
    self->touchPos = e.position;
  });
  eventTrigger->addListener(PointerEventKind::EndDrag, [self](PointerEvent&) {
    if (self) self->isHold = false;
  });
}

void Setir::holdAt(PointerEvent& e) {
  e.use();
  isHold = true;
  wheelCenter = wheelRect->placement().pivot;  // again: a resized window moves the wheel
  touchPos = e.position;
  wheelTempAngle = fingerAngle(touchPos);
  wheelTempOnRight = touchPos.x > wheelCenter.x;
}

void Setir::onFrame() {
  if (!isHold) {
    setOpacity(defaultAlpha);
    if (!returnToCentre()) return;
  } else if (Interactable) {
    setOpacity(activeAlpha);
    followFinger();
  }
  wheelRect->rotation = -wheelAngle;  // the rectangle turns counter-clockwise for positive values
}

void Setir::onDisabled() { isHold = false; }

bool Setir::returnToCentre() {
  if (approximately(wheelAngle, 0.0f)) return true;
  if (std::fabs(wheelFreeSpeed) > std::fabs(wheelAngle)) {
    wheelAngle = 0;
    return false;  // the picture shows the last turn until the next frame
  }
  wheelAngle += wheelAngle > 0 ? -wheelFreeSpeed : wheelFreeSpeed;
  return true;
}

void Setir::followFinger() {
  wheelNewAngle = fingerAngle(touchPos);
  const bool onRight = touchPos.x > wheelCenter.x;
  if (distance(touchPos, wheelCenter) > centerDeadZoneRadius) {
    // On one half this is the change of finger angle (subtracted on the left); it also holds
    // when the finger crossed from one half to the other since the last frame.
    wheelAngle += deltaAngle(clockAngle(wheelTempAngle, wheelTempOnRight), clockAngle(wheelNewAngle, onRight));
  }
  wheelAngle = std::clamp(wheelAngle, -maxAngle, maxAngle);
  wheelTempAngle = wheelNewAngle;
  wheelTempOnRight = onRight;
}

float Setir::clockAngle(float fingerDegrees, bool onRight) { return onRight ? fingerDegrees : 360 - fingerDegrees; }

float Setir::fingerAngle(Vec2 position) const {
  const Vec2 toFinger = position - wheelCenter;
  const float length = toFinger.length();
  if (length < kEpsilon) return 0;
  const float cosine = std::clamp(dot(toFinger, kScreenUp) / length, -1.0f, 1.0f);
  return std::acos(cosine) * kRadToDeg;
}

void Setir::setOpacity(float alpha) {
  if (canvasGroup) canvasGroup->opacity = alpha;
}

}  // namespace ravo
