#include "platform/ui/ui_elements.h"

#include <cmath>

#include "platform/core/object.h"
#include "platform/core/world.h"

namespace ravo {

bool ScreenRect::contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }

// ============================================================================ canvas

void Canvas::describe(TypeBuilder<Canvas>& t) {
  t.field("referenceWidth", &Canvas::referenceWidth, "px");
  t.field("referenceHeight", &Canvas::referenceHeight, "px");
  t.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
  t.field("sortOrder", &Canvas::sortOrder);
}

float Canvas::scale() const {
  const Screen& s = world().screen();
  if (referenceWidth <= 0 || referenceHeight <= 0 || s.width <= 0 || s.height <= 0) return 1;
  // Blend in log space so that halving one side and doubling the other cancel out.
  const float byWidth = std::log2(static_cast<float>(s.width) / referenceWidth);
  const float byHeight = std::log2(static_cast<float>(s.height) / referenceHeight);
  return std::exp2(lerp(byWidth, byHeight, matchWidthOrHeight));
}

Vec2 Canvas::size() const {
  const Screen& s = world().screen();
  return Vec2{static_cast<float>(s.width), static_cast<float>(s.height)} / scale();
}

// ============================================================================ rectangle

void UiRect::describe(TypeBuilder<UiRect>& t) {
  t.field("anchorMin", &UiRect::anchorMin);
  t.field("anchorMax", &UiRect::anchorMax);
  t.field("pivot", &UiRect::pivot);
  t.field("offsetMin", &UiRect::offsetMin, "px");
  t.field("offsetMax", &UiRect::offsetMax, "px");
  t.field("rotation", &UiRect::rotation, "deg");
}

Canvas* UiRect::canvas() const {
  Canvas* top = nullptr;
  for (const Object* o = &object(); o; o = o->parent())
    if (Canvas* c = o->getComponent<Canvas>()) top = c;
  return top;
}

void UiRect::canvasCorners(const Canvas& on, Vec2& lowerLeft, Vec2& upperRight) const {
  if (&on.object() == &object()) {  // the canvas's own rectangle is the whole canvas
    lowerLeft = {};
    upperRight = on.size();
    return;
  }
  Vec2 parentMin, parentMax;
  const UiRect* parentRect = object().parent() ? object().parent()->getComponent<UiRect>() : nullptr;
  if (parentRect) parentRect->canvasCorners(on, parentMin, parentMax);
  else parentMax = on.size();
  const Vec2 parentSize = parentMax - parentMin;
  lowerLeft = {parentMin.x + parentSize.x * anchorMin.x + offsetMin.x,
               parentMin.y + parentSize.y * anchorMin.y + offsetMin.y};
  upperRight = {parentMin.x + parentSize.x * anchorMax.x + offsetMax.x,
                parentMin.y + parentSize.y * anchorMax.y + offsetMax.y};
}

ScreenRect UiRect::screenRect() const {
  const Canvas* c = canvas();
  if (!c) return {};
  Vec2 lo, hi;
  canvasCorners(*c, lo, hi);
  const float s = c->scale();
  return {lo.x * s, (c->size().y - hi.y) * s, (hi.x - lo.x) * s, (hi.y - lo.y) * s};
}

Vec2 UiRect::screenPivot() const {
  const ScreenRect r = screenRect();
  return {r.x + r.width * pivot.x, r.y + r.height * (1 - pivot.y)};
}

bool UiRect::containsScreenPoint(Vec2 p) const {
  if (rotation == 0) return screenRect().contains(p);
  // Turn the point back by the rotation about the pivot (screen y is down, so the sign flips).
  const Vec2 pv = screenPivot();
  const Vec2 d = p - pv;
  const float a = rotation * kDegToRad;
  const float c = std::cos(a), s = std::sin(a);
  const Vec2 back{d.x * c - d.y * s, d.x * s + d.y * c};
  return screenRect().contains(pv + back);
}

// ============================================================================ image, text, group

void Image::describe(TypeBuilder<Image>& t) {
  t.field("color", &Image::color);
  t.field("picture", &Image::picture);
  t.field("kind", &Image::kind);
  t.field("fillAmount", &Image::fillAmount);
  t.field("fillDirection", &Image::fillDirection);
  t.field("catchesPointer", &Image::catchesPointer);
}

void Text::describe(TypeBuilder<Text>& t) {
  t.field("text", &Text::text);
  t.field("size", &Text::size, "px");
  t.field("color", &Text::color);
  t.field("alignment", &Text::alignment);
  t.field("catchesPointer", &Text::catchesPointer);
}

void UiGroup::describe(TypeBuilder<UiGroup>& t) {
  t.field("opacity", &UiGroup::opacity);
  t.field("interactable", &UiGroup::interactable);
  t.field("blocksPointer", &UiGroup::blocksPointer);
}

GroupEffect groupEffectOn(const Object& object) {
  GroupEffect e;
  for (const Object* o = &object; o; o = o->parent())
    for (UiGroup* g : o->getComponents<UiGroup>()) {
      if (!g->enabled()) continue;
      e.opacity *= g->opacity.get();
      e.interactable = e.interactable && g->interactable;
      e.blocksPointer = e.blocksPointer && g->blocksPointer;
    }
  return e;
}

}  // namespace ravo
