/*
 * Turns pointer events into clicks, slider values, trigger callbacks and joystick axes. Button,
 * Slider and EventTrigger first run their bindings, operations found by name, through
 * runBindings(), then the listeners added in code. Either kind of call may destroy the control or
 * edit its lists, so the lists are copied first and a Ref tells whether the control is still
 * there. The joystick has no bindings: it writes its axes to the Input service.
 */
#include "platform/ui/ui_controls.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

namespace ravo {

// ============================================================================ bindings

void Binding::describe(TypeBuilder<Binding>& t) {
  t.field("object", &Binding::object);
  t.field("component", &Binding::component);
  t.field("operation", &Binding::operation);
}

namespace {

// Finds what a binding names; "" on success, else what is wrong.
std::string resolve(const Binding& b, Component*& target, const OperationInfo*& op) {
  if (!b.object) return "its object is missing";
  target = b.object->getComponent(b.component);
  if (!target) return "no " + b.component + " on " + b.object->world().pathOf(b.object.get());
  op = target->type().operation(b.operation);
  if (!op) return b.component + " has no operation \"" + b.operation + "\"";
  return {};
}

}  // namespace

// Returns false once the caller is gone, and the calling method must then return without touching
// its members. A run ended by `stop` returns true, because the caller still exists.
bool runBindings(const std::vector<Binding>& bindings, const Component& caller, const std::function<bool()>& stop) {
  const Ref<const Component> alive(&caller);
  const std::vector<Binding> copy = bindings;  // a bound operation may edit the list
  for (const Binding& b : copy) {
    if (!alive) return false;
    if (stop && stop()) return true;
    Component* target = nullptr;
    const OperationInfo* op = nullptr;
    // A binding that names nothing usable is logged and passed over; the ones after it still run.
    if (const std::string problem = resolve(b, target, op); !problem.empty()) {
      logError(caller.type().name + " at " + caller.world().pathOf(&caller.object()) + ": binding to " +
               b.component + "." + b.operation + " skipped: " + problem);
      continue;
    }
    op->call(target);
  }
  return static_cast<bool>(alive);
}

const char* pointerEventKindName(PointerEventKind kind) {
  switch (kind) {
    case PointerEventKind::Down: return "down";
    case PointerEventKind::Up: return "up";
    case PointerEventKind::Click: return "click";
    case PointerEventKind::BeginDrag: return "begin drag";
    case PointerEventKind::Drag: return "drag";
    case PointerEventKind::EndDrag: return "end drag";
  }
  return "?";
}

// ============================================================================ button

void Button::describe(TypeBuilder<Button>& t) {
  t.field("interactable", &Button::isInteractable);
  t.field("normalColor", &Button::normalColor);
  t.field("pressedColor", &Button::pressedColor);
  t.field("disabledColor", &Button::disabledColor);
  t.field("onClick", &Button::onClick);
  t.operation("Click", &Button::Click);
}

void Button::addClickListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }

bool Button::interactable() const { return isInteractable && groupEffectOn(object()).interactable; }

Color Button::tint() const {
  if (!interactable()) return disabledColor;
  return isPressed() ? pressedColor : normalColor;
}

// Bindings run before listeners. interactable() is not consulted here, so a direct call works on a
// disabled button too.
void Button::Click() {
  if (!runBindings(onClick, *this)) return;
  const Ref<Button> alive(this);
  // The loop walks a temporary copy, so a listener may add others or destroy the button; those
  // added now are first called at the next click.
  for (const auto& listener : std::vector<std::function<void()>>(listeners_))
    if (alive) listener();
}

void Button::handle(PointerEvent& event) {
  switch (event.kind) {
    case PointerEventKind::Down: pressedBy_ = event.pointerId; break;
    case PointerEventKind::Up:
      // Only the latest pointer to press releases the button: if finger 1 and then finger 2 go
      // down, lifting finger 1 changes nothing.
      if (pressedBy_ == event.pointerId) pressedBy_ = -1;
      break;
    case PointerEventKind::Click: Click(); break;
    default: break;
  }
}

// ============================================================================ slider

void Slider::describe(TypeBuilder<Slider>& t) {
  t.field("minValue", &Slider::minValue);
  t.field("maxValue", &Slider::maxValue);
  t.field("value", &Slider::stored_);
  t.field("wholeNumbers", &Slider::wholeNumbers);
  t.field("interactable", &Slider::isInteractable);
  t.field("onValueChanged", &Slider::onValueChanged);
  t.field("knob", &Slider::knob);
}

void Slider::onFrame() {
  if (!knob) return;
  const float at = normalizedValue();
  // Both anchors take the same fraction, 0 at minValue and 1 at maxValue. Setting them each frame
  // also follows changes to the range that did not come through setValue().
  knob->anchorMin.x = knob->anchorMax.x = at;
}

// Accepts a range given in either order. With wholeNumbers and a range of 0.5 to 3.5, the value
// 3.5 rounds to 4 and is brought back to 3. The range must then contain a whole number, as
// std::clamp needs a lower bound no higher than the upper.
float Slider::tidy(float v) const {
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::clamp(std::round(v), std::ceil(lo), std::floor(hi)) : v;
}

float Slider::value() const { return tidy(stored_); }

// Equal ends leave no span to divide by, so the position is 0.
float Slider::normalizedValue() const { return maxValue == minValue ? 0 : inverseLerp(minValue, maxValue, value()); }

void Slider::setValue(float v) {
  // Compares tidied values, so a move that rounds to the same number notifies nobody: with whole
  // numbers from 0 to 10, going from 3 to 3.4 stays silent.
  const float before = value();
  stored_ = tidy(v);
  if (stored_ == before) return;
  // Kept apart from stored_, which a binding may change by calling setValue() again; the listeners
  // below get the value this call set.
  const float now = stored_;
  if (!runBindings(onValueChanged, *this)) return;
  const Ref<Slider> alive(this);
  for (const auto& listener : std::vector<std::function<void(float)>>(listeners_))
    if (alive) listener(now);
}

void Slider::addChangeListener(std::function<void(float)> listener) { listeners_.push_back(std::move(listener)); }

bool Slider::interactable() const { return isInteractable && groupEffectOn(object()).interactable; }

void Slider::handle(PointerEvent& event) {
  if (event.kind != PointerEventKind::Down && event.kind != PointerEventKind::Drag) return;
  const UiRect* rect = object().getComponent<UiRect>();
  if (!rect) return;
  const ScreenRect r = rect->screenRect();
  if (r.width <= 0) return;
  // For a rectangle starting at x = 100 and 200 wide, a pointer at 150 gives 0.25, which is 2 on a
  // range of 0 to 8. Positions past the ends are held in range by tidy().
  setValue(lerp(minValue, maxValue, (event.position.x - r.x) / r.width));
}

// ============================================================================ event trigger

void EventTrigger::describe(TypeBuilder<EventTrigger>& t) {
  t.field("pointerDown", &EventTrigger::pointerDown);
  t.field("pointerUp", &EventTrigger::pointerUp);
  t.field("beginDrag", &EventTrigger::beginDrag);
  t.field("drag", &EventTrigger::drag);
  t.field("endDrag", &EventTrigger::endDrag);
}

void EventTrigger::addListener(PointerEventKind kind, Callback callback) {
  callbacks_.emplace_back(kind, std::move(callback));
}

const std::vector<Binding>* EventTrigger::bindingsFor(PointerEventKind kind) const {
  switch (kind) {
    case PointerEventKind::Down: return &pointerDown;
    case PointerEventKind::Up: return &pointerUp;
    case PointerEventKind::BeginDrag: return &beginDrag;
    case PointerEventKind::Drag: return &drag;
    case PointerEventKind::EndDrag: return &endDrag;
    // Clicks have no binding list, but callbacks added with addListener() can still receive them.
    case PointerEventKind::Click: return nullptr;
  }
  return nullptr;
}

// Whichever binding or callback sets event.used ends the handling. runBindings() also returns true
// when stopped that way, so the loop below tests the flag again before each callback.
void EventTrigger::handle(PointerEvent& event) {
  if (const auto* bindings = bindingsFor(event.kind))
    if (!runBindings(*bindings, *this, [&event] { return event.used; })) return;
  const Ref<EventTrigger> alive(this);
  for (const auto& [kind, callback] : decltype(callbacks_)(callbacks_)) {
    if (event.used || !alive) return;
    if (kind == event.kind) callback(event);
  }
}

// ============================================================================ on-screen joystick

void OnScreenJoystick::describe(TypeBuilder<OnScreenJoystick>& t) {
  t.field("radius", &OnScreenJoystick::radius, "px");
  t.field("horizontalAxis", &OnScreenJoystick::horizontalAxis);
  t.field("verticalAxis", &OnScreenJoystick::verticalAxis);
  t.field("knob", &OnScreenJoystick::knob);
}

// Reads heldBy_ to choose between setting and clearing the axes, so a release must reset heldBy_
// before calling this.
void OnScreenJoystick::feed(Vec2 v) {
  value_ = v;
  if (Input* in = world().service<Input>(); in && heldBy_ < 0) {
    in->clearOnScreen(horizontalAxis, this);
    in->clearOnScreen(verticalAxis, this);
  } else if (in) {
    in->setOnScreen(horizontalAxis, v.x, this);
    in->setOnScreen(verticalAxis, v.y, this);
  }
  if (knob) {
    // The shift is added to the offsets saved at the press, not to the current ones, so repeated
    // drags do not add up and a zero value puts the knob back.
    const Vec2 shift = v * radius;
    knob->offsetMin = knobOffsetMin_ + shift;
    knob->offsetMax = knobOffsetMax_ + shift;
  }
}

void OnScreenJoystick::handle(PointerEvent& event) {
  const UiRect* rect = object().getComponent<UiRect>();
  if (!rect || !rect->canvas()) return;
  switch (event.kind) {
    case PointerEventKind::Down:
      // While one pointer holds the stick, a second press is ignored.
      if (heldBy_ >= 0) return;
      heldBy_ = event.pointerId;
      if (knob) {
        // Saved before the first feed() moves the knob. The press then goes on to the code after
        // the switch, so the stick responds without waiting for a drag.
        knobOffsetMin_ = knob->offsetMin;
        knobOffsetMax_ = knob->offsetMax;
      }
      break;
    case PointerEventKind::Drag: break;
    case PointerEventKind::Up:
      if (event.pointerId != heldBy_) return;
      heldBy_ = -1;
      feed({});
      return;
    default: return;
  }
  if (event.pointerId != heldBy_) return;
  const Vec2 offset = event.position - rect->screenRect().center();
  // With radius 50 and canvas scale 2, full deflection is 100 pixels, so a pointer 50 pixels right
  // of the centre gives 0.5. kEpsilon prevents a division by zero.
  Vec2 v = offset / std::max(radius * rect->canvas()->scale(), kEpsilon);
  // Beyond the rim only the direction counts: (3, 4) becomes (0.6, 0.8).
  if (v.length() > 1) v = v.normalized();
  feed({v.x, -v.y});  // screen y grows downwards; up is positive
}

// Lets go of a held stick, which would otherwise leave its last values on the axes. One that is
// not held returns early, since feed() would move the knob by offsets that are saved only at a
// press.
void OnScreenJoystick::onDisabled() {
  if (heldBy_ < 0) return;
  heldBy_ = -1;
  feed({});
}

}  // namespace ravo
