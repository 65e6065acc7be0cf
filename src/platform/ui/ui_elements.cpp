/*
 * Works out where UI elements land on screen and what the groups above them add up to. Layout runs
 * top down in reference pixels with y up: the canvas gives its size, cornersIn() turns a parent's
 * corners into the child's at each level, and place() converts the last corners to screen pixels
 * with y down. Layout results are not cached, so each call reads the current fields, parents and
 * screen size.
 */
#include "platform/ui/ui_elements.h"

#include <cmath>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/labels.h"

namespace ravo {

bool ScreenRect::contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }

// ============================================================================ canvas

void Canvas::describe(TypeBuilder<Canvas>& t) {
  t.field("referenceWidth", &Canvas::referenceWidth, "px");
  t.field("referenceHeight", &Canvas::referenceHeight, "px");
  t.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
  t.field("sortOrder", &Canvas::sortOrder);
}

// On a 2560x720 screen with a 1280x720 reference and a match of 0.5, the two logarithms are 1 and
// 0, their blend is 0.5 and the scale is 2^0.5, about 1.41.
float Canvas::scale() const {
  const Screen& s = world().screen();
  // Keeps log2 away from zero and negative ratios; size() also divides by this result.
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

// Walks on to the root and keeps the last canvas found, so the outermost one wins over nested
// ones.
Canvas* UiRect::canvas() const {
  Canvas* top = nullptr;
  for (const Object* o = &object(); o; o = o->parent())
    if (Canvas* c = o->getComponent<Canvas>()) top = c;
  return top;
}

void UiRect::cornersIn(Vec2 parentMin, Vec2 parentMax, Vec2& min, Vec2& max) const {
  const Vec2 size = parentMax - parentMin;
  // The parent's corners are copies, so a caller may pass the same two variables as input and
  // output, as placement() does. In a parent 1280 wide, both x anchors at 0.5 with offsets -50 and
  // 50 give 590 to 690.
  min = {parentMin.x + size.x * anchorMin.x + offsetMin.x, parentMin.y + size.y * anchorMin.y + offsetMin.y};
  max = {parentMin.x + size.x * anchorMax.x + offsetMax.x, parentMin.y + size.y * anchorMax.y + offsetMax.y};
}

Placement UiRect::place(Vec2 min, Vec2 max, float scale, float canvasHeight) const {
  Placement p;
  // The flip makes max.y the top edge: with a canvas height of 720, a max.y of 700 and a scale of
  // 1.5, the top is at 30 screen pixels.
  p.rect = {min.x * scale, (canvasHeight - max.y) * scale, (max.x - min.x) * scale, (max.y - min.y) * scale};
  p.pivot = {p.rect.x + p.rect.width * pivot.x, p.rect.y + p.rect.height * (1 - pivot.y)};
  p.rotation = rotation;
  return p;
}

Placement UiRect::placement() const {
  const Canvas* c = canvas();
  if (!c) return {};
  std::vector<const Object*> chain;  // from below the canvas down to this object
  // The canvas's own object is left out, so a UiRect on it covers the whole canvas whatever its
  // anchors say.
  for (const Object* o = &object(); o != &c->object(); o = o->parent()) chain.insert(chain.begin(), o);
  Vec2 min, max = c->size();
  // An object without a UiRect passes its parent's corners on unchanged.
  for (const Object* o : chain)
    if (const UiRect* r = o->getComponent<UiRect>()) r->cornersIn(min, max, min, max);
  return place(min, max, c->scale(), c->size().y);
}

bool Placement::contains(Vec2 p) const {
  if (rotation == 0) return rect.contains(p);
  // Turn the point back by the rotation about the pivot (screen y is down, so the sign flips).
  const Vec2 d = p - pivot;
  const float a = rotation * kDegToRad;
  const float c = std::cos(a), s = std::sin(a);
  // With a rotation of 90, a point 10 pixels above the pivot is tested 10 pixels to its right.
  return rect.contains(pivot + Vec2{d.x * c - d.y * s, d.x * s + d.y * c});
}

// ============================================================================ image, text, group

void Image::describe(TypeBuilder<Image>& t) {
  t.field("color", &Image::color);
  t.field("picture", &Image::picture);
  t.field("kind", &Image::kind);
  t.field("fillAmount", &Image::fillAmount);
  t.field("fillDirection", &Image::fillDirection);
  t.field("catchesPointer", &Image::catchesPointer).field("round", &Image::round);
}

void Text::onCreated() {
  // Replaces whatever text the scene gave; a label changed after creation is not looked up here.
  if (!label.empty()) text = labelText(world(), label);
}

void Text::describe(TypeBuilder<Text>& t) {
  t.field("text", &Text::text);
  t.field("label", &Text::label);
  t.field("size", &Text::size, "px");
  t.field("color", &Text::color);
  t.field("alignment", &Text::alignment);
  t.field("catchesPointer", &Text::catchesPointer);
}

void UiGroup::describe(TypeBuilder<UiGroup>& t) {
  t.field("opacity", &UiGroup::opacity);
  t.field("ownOpacity", &UiGroup::ownOpacity);
  t.field("interactable", &UiGroup::interactable);
  t.field("blocksPointer", &UiGroup::blocksPointer);
}

void GroupEffect::add(const Object& o) {
  for (const UiGroup* g : o.getComponents<UiGroup>()) {
    if (!g->enabled()) continue;
    // Under an opacity of 0.5, a group of 0.8 gives 0.4, or 0.8 with ownOpacity. As that drops
    // what was gathered so far, groups must be added from the root down.
    opacity = (g->ownOpacity ? 1 : opacity) * g->opacity.get();
    interactable = interactable && g->interactable;
    blocksPointer = blocksPointer && g->blocksPointer;
  }
}

GroupEffect groupEffectOn(const Object& object) {
  std::vector<const Object*> chain;  // from the object up; added top down, as the UI places them
  for (const Object* o = &object; o; o = o->parent()) chain.push_back(o);
  GroupEffect e;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) e.add(**it);
  return e;
}

}  // namespace ravo
