// Retained UI controls: the components that answer pointers.
//
// Pointer routing (UiSystem) finds the topmost element under a pointer that catches pointers
// and gives the whole gesture (down, drag, up, click) to the nearest control on that element or
// above it. Controls here implement PointerHandler for that.
//
// Bindings connect a control to game code from a scene file: {object path, component type,
// operation name}, resolved through the type registry when they run and called in list order.
// A listener (binding or C++ callback) can mark the event as used; later listeners of the same
// event then do not run. Bound operations reach the event through UiSystem::currentEvent().
//
// Sections: bindings, pointer events, button, slider, event trigger, on-screen joystick.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/ui/ui_elements.h"

namespace ravo {

// ============================================================================ bindings

// One argument-less operation to call: on `object`, its first component of type `component`.
struct Binding {
  Ref<Object> object;            // written as a path: "/Game/Manager", "." the control's own object
  std::string component;         // registered type name
  std::string operation;         // registered operation of that type

  static void describe(TypeBuilder<Binding>& t);
};

// Calls each binding in order; a binding that doesn't resolve is logged (naming `caller`) and
// skipped. Stops early when `stop` returns true (an event marked as used), and when a bound
// operation removed the caller (a scene loaded between frames unloads at once). Returns false
// when the caller is gone: it must then touch none of its members.
bool runBindings(const std::vector<Binding>& bindings, const Component& caller,
                 const std::function<bool()>& stop = {});

// ============================================================================ pointer events

enum class PointerEventKind { Down, Up, Click, BeginDrag, Drag, EndDrag };
const char* pointerEventKindName(PointerEventKind kind);  // "down", "up", "click", ...

struct PointerEvent {
  PointerEventKind kind = PointerEventKind::Down;
  int pointerId = 0;             // touch id (0 for the mouse)
  Vec2 position;                 // screen pixels, origin top-left
  Vec2 pressPosition;            // where this pointer went down
  Vec2 delta;                    // pixels since the last event of this pointer
  bool used = false;             // set by use(): later listeners skip the event
  void use() { used = true; }
};

// A component that answers pointers. Routing calls handle() only while the component is
// active and enabled and interactable(); the end of a gesture (up, end drag) still arrives when
// it stopped being interactable in between, so nothing stays pressed.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void handle(PointerEvent& event) = 0;
  virtual bool interactable() const { return true; }
};

// ============================================================================ button

// Clicked when a pointer goes down and comes up on it. Its look: the Image on the same object
// is tinted normalColor, pressedColor while a pointer holds it, disabledColor when not
// interactable (itself or through a group).
class Button : public Component, public PointerHandler {
 public:
  bool isInteractable = true;    // scene field "interactable"
  Color normalColor = Color::white();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  std::vector<Binding> onClick;  // called in order on each click

  void addClickListener(std::function<void()> listener);  // runs after the bindings
  bool isPressed() const { return pressedBy_ >= 0; }
  Color tint() const;            // the colour for the current look
  void Click();                  // runs the click listeners, as if clicked

  void handle(PointerEvent& event) override;
  bool interactable() const override;

  static void describe(TypeBuilder<Button>& t);

 protected:
  void onDisabled() override { pressedBy_ = -1; }

 private:
  std::vector<std::function<void()>> listeners_;
  int pressedBy_ = -1;           // pointer id holding it, -1 none
};

// ============================================================================ slider

// A value between min and max set by pressing or dragging across its rectangle (left = min).
// Its `knob` (a child rectangle of the scene's size) stands at the value: each frame the knob's
// anchors are moved across to it, however the value was set (a finger, code, the console).
class Slider : public Component, public PointerHandler {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;     // values round to whole numbers
  bool isInteractable = true;    // scene field "interactable"
  Ref<UiRect> knob;              // optional; none: nothing shows the value
  std::vector<Binding> onValueChanged;  // called after each change; read value() there

  float value() const;           // clamped to min..max (and rounded with wholeNumbers)
  void setValue(float v);        // clamps; runs the listeners when the value changes
  float normalizedValue() const; // 0..1 along min..max
  void addChangeListener(std::function<void(float)> listener);  // after the bindings

  void handle(PointerEvent& event) override;
  bool interactable() const override;

  static void describe(TypeBuilder<Slider>& t);

 protected:
  void onFrame() override;

 private:
  float tidy(float v) const;
  float stored_ = 0;             // scene field "value"; read through value()
  std::vector<std::function<void(float)>> listeners_;
};

// ============================================================================ event trigger

// Ordered listener lists for each pointer event: first the bindings of the scene, then the C++
// callbacks in the order added; a listener marking the event used stops the rest.
class EventTrigger : public Component, public PointerHandler {
 public:
  std::vector<Binding> pointerDown;
  std::vector<Binding> pointerUp;
  std::vector<Binding> beginDrag;
  std::vector<Binding> drag;
  std::vector<Binding> endDrag;

  using Callback = std::function<void(PointerEvent&)>;
  void addListener(PointerEventKind kind, Callback callback);

  void handle(PointerEvent& event) override;

  static void describe(TypeBuilder<EventTrigger>& t);

 private:
  const std::vector<Binding>* bindingsFor(PointerEventKind kind) const;
  std::vector<std::pair<PointerEventKind, Callback>> callbacks_;
};

// ============================================================================ on-screen joystick

// Feeds two axes from a drag that starts on its rectangle: the offset from the rectangle's
// centre, limited to `radius`, over `radius` (right and up positive). Letting go hands the axes
// back. A `knob` rectangle, when set, is moved to show the stick.
class OnScreenJoystick : public Component, public PointerHandler {
 public:
  float radius = 60;             // reference pixels
  std::string horizontalAxis = "HorizontalJoystick";
  std::string verticalAxis = "VerticalJoystick";
  Ref<UiRect> knob;              // optional

  Vec2 value() const { return value_; }  // -1..1 each
  void handle(PointerEvent& event) override;

  static void describe(TypeBuilder<OnScreenJoystick>& t);

 protected:
  void onDisabled() override;

 private:
  void feed(Vec2 v);
  Vec2 value_;
  Vec2 knobOffsetMin_, knobOffsetMax_;  // the knob's resting offsets
  int heldBy_ = -1;
};

}  // namespace ravo
