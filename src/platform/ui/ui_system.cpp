/*
 * Routes pointers to controls and turns the UI tree into a draw list. Both start from
 * elementsInDrawOrder(), which lays out the whole tree afresh on each call, so hit testing and
 * drawing follow the same order and places. A press fixes the owning control in gestures_ under
 * the pointer's id; moves, release and cancel then go to that owner through deliver(), wherever
 * the pointer is. The immediate-mode GUI is held here too: it hears of taps on release, and
 * render() and present() open and close its pass.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/input/input.h"

namespace ravo {

// ============================================================================ setup

UiSystem::UiSystem(World& world, Input* input) : world_(world), input_(input) {
  world_.provide<UiSystem>(this);
  world_.provide<ImmediateGui>(&gui_);
  // Without an input the system still lays out and draws, but no pointer events arrive by
  // themselves.
  if (!input_) return;
  listenerId_ = input_->addPointerListener([this](const PointerChangeEvent& e) {
    switch (e.change) {
      case PointerChange::Down: pointerDown(e.id, e.position); break;
      case PointerChange::Move: pointerMove(e.id, e.position); break;
      case PointerChange::Up: pointerUp(e.id, e.position); break;
      case PointerChange::Cancel: pointerCancel(e.id); break;
    }
  });
}

UiSystem::~UiSystem() {
  // The listener captured this object, so it must not outlive it.
  if (input_) input_->removePointerListener(listenerId_);
  world_.removeModule(this);
  world_.provide<UiSystem>(nullptr);
  world_.provide<ImmediateGui>(nullptr);
}

// ============================================================================ elements

namespace {

// The first enabled component of the type counts; disabled ones before it are passed over.
template <class T>
T* enabledOn(const Object& o) {
  for (T* c : o.getComponents<T>())
    if (c->enabled()) return c;
  return nullptr;
}

// Where an object comes in a depth-first walk of the world's tree: its root's place among the
// world's objects, then its sibling index at each level down.
std::vector<uint64_t> treePlace(const Object& o) {
  std::vector<uint64_t> place;
  const Object* at = &o;
  for (; at->parent(); at = at->parent()) place.push_back(static_cast<uint64_t>(at->siblingIndex()));
  // The path is gathered upwards and then reversed: sibling indexes 1 and then 2 below a root of
  // order 5 give {5, 1, 2}. Compared as vectors, a parent's path is a prefix of its child's and so
  // sorts first.
  place.push_back(at->worldOrder());
  std::reverse(place.begin(), place.end());
  return place;
}

// The canvases at the top of their UI trees, in the order of a depth-first walk of the world:
// the first enabled canvas of each active object with no enabled canvas above it (canvases
// below belong to that one). Found through the world's index of canvases, so the cost does not
// grow with the objects of the world.
std::vector<Canvas*> topCanvases(const World& world) {
  std::vector<std::pair<std::vector<uint64_t>, Canvas*>> found;
  for (Canvas* c : world.findAll<Canvas>()) {
    const Object& o = c->object();
    // A second enabled canvas on the same object is skipped, or its tree would be placed twice.
    if (enabledOn<Canvas>(o) != c) continue;
    bool inner = false;
    for (const Object* up = o.parent(); up && !inner; up = up->parent()) inner = enabledOn<Canvas>(*up) != nullptr;
    if (!inner) found.emplace_back(treePlace(o), c);
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Canvas*> out;
  for (const auto& [place, c] : found) out.push_back(c);
  return out;
}

Color times(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

// Places o and everything below it inside a parent with corners min and max (reference pixels).
void UiSystem::placeTree(Object* o, const CanvasFrame& canvas, Vec2 min, Vec2 max, GroupEffect group,
                         std::vector<Element>& out) {
  // An inactive object hides its whole subtree. The corners and group are copies, so what one
  // child adds does not reach its siblings.
  if (!o->activeInHierarchy()) return;
  group.add(*o);
  if (o == canvas.object) {
    min = {};
    max = canvas.size;
  } else if (const UiRect* rect = o->getComponent<UiRect>()) {
    rect->cornersIn(min, max, min, max);
  }
  // Added before the children, so parents are drawn beneath them. An object without a UiRect gives
  // no element, but its children are still placed.
  if (const UiRect* rect = o->getComponent<UiRect>())
    out.push_back({o, rect->place(min, max, canvas.scale, canvas.size.y), group, canvas.scale});
  for (Object* child : o->children()) placeTree(child, canvas, min, max, group, out);
}

std::vector<UiSystem::Element> UiSystem::elementsInDrawOrder() const {
  std::vector<Canvas*> canvases = topCanvases(world_);
  // Must be stable: canvases of equal sortOrder keep their tree order.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  std::vector<Element> out;
  for (Canvas* c : canvases) {
    const Object* above = c->object().parent();
    const CanvasFrame frame{&c->object(), c->scale(), c->size()};
    // Starts with the groups strictly above the canvas, since placeTree() adds those on the canvas
    // object itself; counting them twice would square their opacity.
    placeTree(&c->object(), frame, {}, frame.size, above ? groupEffectOn(*above) : GroupEffect{}, out);
  }
  return out;
}

bool UiSystem::catchesPointer(const Element& e) {
  const Image* image = enabledOn<Image>(*e.object);
  const Text* text = enabledOn<Text>(*e.object);
  return ((image && image->catchesPointer) || (text && text->catchesPointer)) && e.group.blocksPointer;
}

Object* UiSystem::elementAt(Vec2 position) const {
  const std::vector<Element> elements = elementsInDrawOrder();
  // Goes backwards because the last element drawn is the topmost.
  for (auto it = elements.rbegin(); it != elements.rend(); ++it)
    if (catchesPointer(*it) && it->placement.contains(position)) return it->object;
  return nullptr;
}

// Does not ask interactable(), so a control that is switched off still takes the gesture, and a
// control further up does not get it instead.
Component* UiSystem::controlOf(Object* hit) {
  for (Object* o = hit; o; o = o->parent())
    for (const auto& c : o->components())
      if (dynamic_cast<PointerHandler*>(c.get()) && c->isActiveAndEnabled()) return c.get();
  return nullptr;
}

Component* UiSystem::controlAt(Vec2 position) const { return controlOf(elementAt(position)); }

// ============================================================================ pointers

void UiSystem::deliver(const Gesture& g, PointerEventKind kind, int id, Vec2 position, Vec2 delta) {
  Component* owner = g.owner.get();
  auto* handler = dynamic_cast<PointerHandler*>(owner);
  if (!handler || !owner->isActiveAndEnabled()) return;
  // A gesture's end always arrives, so nothing stays pressed or held when a group turned
  // non-interactable in between.
  const bool ending = kind == PointerEventKind::Up || kind == PointerEventKind::EndDrag;
  if (!ending && !handler->interactable()) return;
  PointerEvent event{kind, id, position, g.press, delta, false};
  // The event lives on this stack frame, so current_ is valid only during handle(). The outer
  // event is put back afterwards because a handler may cause another delivery.
  PointerEvent* outer = std::exchange(current_, &event);
  handler->handle(event);
  current_ = outer;
}

void UiSystem::pointerDown(int id, Vec2 position) {
  // A second press of an id still held ends the old gesture first, so its owner gets its Up.
  if (gestures_.count(id)) pointerCancel(id);
  Gesture g;
  g.owner = controlAt(position);
  g.press = g.last = position;
  // Kept even when no control was hit: the release still has to reach the immediate-mode GUI.
  gestures_[id] = g;
  deliver(g, PointerEventKind::Down, id, position, {});
}

void UiSystem::pointerMove(int id, Vec2 position) {
  auto it = gestures_.find(id);
  if (it == gestures_.end()) return;
  Gesture& g = it->second;
  const Vec2 delta = position - g.last;
  g.last = position;
  // The threshold is a physical length: 0.1 inch at 160 dpi would be 16 pixels. Once passed,
  // dragging stays on even if the pointer returns to where it was pressed. That same move sends
  // BeginDrag and then Drag, both with the delta since the last move, not since the press.
  if (!g.dragging && distance(position, g.press) >= dragThresholdInches * world_.screen().dpi) {
    g.dragging = true;
    deliver(g, PointerEventKind::BeginDrag, id, position, delta);
  }
  if (g.dragging) deliver(g, PointerEventKind::Drag, id, position, delta);
}

void UiSystem::pointerUp(int id, Vec2 position) {
  auto it = gestures_.find(id);
  if (it == gestures_.end()) return;
  const Gesture g = it->second;
  // The gesture is copied and removed before any handler runs, so a handler that starts or ends
  // gestures finds this one already finished.
  gestures_.erase(it);
  const Vec2 delta = position - g.last;
  deliver(g, PointerEventKind::Up, id, position, delta);
  if (g.dragging) deliver(g, PointerEventKind::EndDrag, id, position, delta);
  // Looked up after Up and EndDrag, so changes their handlers made to the UI count. A drag
  // released on its own control still clicks; the owner test keeps a vanished owner from matching
  // empty space.
  if (g.owner && controlAt(position) == g.owner.get()) deliver(g, PointerEventKind::Click, id, position, delta);
  gui_.pointerTapped(g.press, position);
}

void UiSystem::pointerCancel(int id) {
  auto it = gestures_.find(id);
  if (it == gestures_.end()) return;
  const Gesture g = it->second;
  gestures_.erase(it);
  // Ends at the last known position with no movement, and sends neither a Click nor a tap.
  deliver(g, PointerEventKind::Up, id, g.last, {});
  if (g.dragging) deliver(g, PointerEventKind::EndDrag, id, g.last, {});
}

// ============================================================================ drawing

namespace {

// Cuts a filled image's rectangle and texture part to what its fill amount shows.
void applyFill(const Image& image, DrawItem& item) {
  // Cuts the unrotated rectangle and leaves the item's pivot alone, so a partly filled image still
  // turns about the pivot of the full one.
  if (image.kind != ImageKind::Filled) return;
  const float f = image.fillAmount.get();
  ScreenRect& r = item.rect;
  switch (image.fillDirection) {
    case FillDirection::LeftToRight:
      r.width *= f;
      item.uvMax.x = item.uvMin.x + f;
      break;
    case FillDirection::RightToLeft:
      // The edge moves first, while the width is still whole: x 100, width 200 and a fill of 0.25
      // give x 250 and width 50.
      r.x += r.width * (1 - f);
      r.width *= f;
      item.uvMin.x = item.uvMax.x - f;
      break;
    case FillDirection::BottomToTop:
      // Screen y grows downwards, so the top edge moves down to keep the bottom in place; uvMin.y
      // belongs to that bottom edge.
      r.y += r.height * (1 - f);
      r.height *= f;
      item.uvMax.y = item.uvMin.y + f;
      break;
    case FillDirection::TopToBottom:
      r.height *= f;
      item.uvMin.y = item.uvMax.y - f;
      break;
  }
}

}  // namespace

std::vector<DrawItem> UiSystem::drawList() const {
  std::vector<DrawItem> out;
  for (const Element& e : elementsInDrawOrder()) {
    const Object* o = e.object;
    const float opacity = e.group.opacity;
    DrawItem base;
    // Elements come only from objects with a UiRect, so this lookup finds one.
    const Canvas* canvas = o->getComponent<UiRect>()->canvas();
    base.overImmediateGui = canvas && canvas->sortOrder >= kOverImmediateGui;
    base.rect = e.placement.rect;
    base.rotation = e.placement.rotation;
    base.pivot = e.placement.pivot;
    if (const Image* image = enabledOn<Image>(*o)) {
      DrawItem item = base;
      item.kind = image->picture.empty() ? DrawKind::Rectangle : DrawKind::Picture;
      item.picture = image->picture.name;
      item.color = image->color;
      item.round = image->round;
      if (const Button* b = enabledOn<Button>(*o)) item.color = times(item.color, b->tint());
      item.color.a *= opacity;
      applyFill(*image, item);
      // Tested after the fill, so an image filled to 0 is dropped.
      if (item.color.a > 0 && item.rect.width > 0 && item.rect.height > 0) out.push_back(item);
    }
    // Comes after the image, so text on the same object is drawn over it. Button tints do not
    // touch it, but group opacity does.
    if (const Text* text = enabledOn<Text>(*o)) {
      DrawItem item = base;
      item.kind = DrawKind::Text;
      item.text = text->text;
      item.color = text->color;
      item.color.a *= opacity;
      item.fontSize = text->size * e.scale;
      item.alignment = text->alignment;
      if (item.color.a > 0 && !item.text.empty()) out.push_back(item);
    }
  }
  return out;
}

// ============================================================================ frame

void UiSystem::render() { gui_.beginPass(); }

// Closes the pass that render() began, so it belongs after it.
void UiSystem::present() { gui_.endPass(); }

}  // namespace ravo
