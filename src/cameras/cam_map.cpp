#include "cameras/cam_map.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"

namespace ravo {

namespace {
constexpr float kMouseDragScale = 10;   // accumulated drag per axis unit
constexpr float kPanScale = 10;         // m of pan per unit of accumulated drag
constexpr float kPanRate = 2 * 1.5f;    // 1/s: fraction of the way covered per second of dragging
constexpr size_t kTouchesAsked = 3;     // fingers tested against the UI
}  // namespace

void CamMap::describe(TypeBuilder<CamMap>& t) {
  t.field("eventSystem", &CamMap::eventSystem);
  t.field("targetPanCam", &CamMap::targetPanCam);
  t.field("PanLimitsLeftRight", &CamMap::PanLimitsLeftRight, "m");
  t.field("PanLimitsUpDown", &CamMap::PanLimitsUpDown, "m");
}

void CamMap::onFirstFrame() {
  if (targetPanCam) targetPanCam->setActive(false);
  object().setRotation(Quat::fromEuler(90, 0, 0));
}

void CamMap::CalcPan() {
  const Input* input = world().service<Input>();
  velocityPanX += input->axis("Mouse X") * kMouseDragScale;
  velocityPanY += input->axis("Mouse Y") * kMouseDragScale;
}

void CamMap::CalcPanMobile(float veloDeltaX, float veloDeltaY) {
  velocityPanX += veloDeltaX;
  velocityPanY += veloDeltaY;
}

// Over the UI now, or went down on it: a drag that starts on a button stays the button's.
bool CamMap::pointerOverUi() {
  const auto* ui = world().service<UiSystem>();
  const auto* input = world().service<Input>();
  if (!ui || !input) return false;
  // With no button and no finger down nothing pans, and nothing can go down on the UI: the UI
  // (whose hit test places every element) is not asked then.
  const bool mouseDown = input->mouseHeld(0) || input->mousePressed(0) || input->mouseReleased(0);
  if (!mouseDown && input->touches().empty()) {
    mouseFromUi = false;
    touchesFromUi.clear();
    return false;
  }
  bool over = false;
  if (!input->touchScreenPresent()) {  // the mouse is the default pointer only without a touch screen
    const bool mouseOver = ui->isOverElement(input->mousePosition());
    if (mouseOver && input->mousePressed(0)) mouseFromUi = true;
    if (!input->mouseHeld(0) && !input->mouseReleased(0)) mouseFromUi = false;
    over = mouseOver || mouseFromUi;
  }
  const auto& touches = input->touches();
  for (size_t i = 0; i < std::min(touches.size(), kTouchesAsked); ++i) {
    const Touch& t = touches[i];
    const bool touchOver = ui->isOverElement(t.position);
    if (touchOver && t.phase == TouchPhase::Began) touchesFromUi.push_back(t.id);
    over = over || touchOver || std::find(touchesFromUi.begin(), touchesFromUi.end(), t.id) != touchesFromUi.end();
  }
  // A finger lifting still belongs to where it went down in its last frame; then it is forgotten.
  std::erase_if(touchesFromUi, [&](int id) {
    const Touch* t = input->touch(id);
    return !t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Cancelled;
  });
  return over;
}

void CamMap::onFrame() {
  if (eventSystem) {
    uiBlocking = pointerOverUi();
    if (uiBlocking) return;
  }
  const Input* input = world().service<Input>();
  if (!input) return;
  const float dt = world().clock().deltaTime;
  if (input->mouseHeld(0)) {
    CalcPan();
    panStep(dt);
  }
  // Without a touch screen a held mouse also shows as touch 0: it has been counted above.
  const bool mouseAsFinger = !input->touchScreenPresent() && input->mouseHeld(0);
  if (!mouseAsFinger && input->touches().size() == 1) {
    const Touch& t = input->touches().front();
    const float k = dt / (t.deltaTime + 0.001f);
    CalcPanMobile(t.deltaPosition.x * k, -t.deltaPosition.y * k);  // screen rows grow downwards
    panStep(dt);
  }
}

void CamMap::panStep(float dt) {
  tempPanPosition = {-velocityPanX * kPanScale, -velocityPanY * kPanScale, 0};
  if (!targetPanCam) return;
  Object& pan = *targetPanCam;
  const Vec3 eased = lerp(pan.localPosition(), tempPanPosition, clamp01(dt * kPanRate));
  pan.setLocalPosition({std::clamp(eased.x, PanLimitsLeftRight.x, PanLimitsLeftRight.y),
                        std::clamp(eased.y, PanLimitsUpDown.x, PanLimitsUpDown.y), 0});
}

}  // namespace ravo
