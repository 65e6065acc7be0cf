// UiSystem: routes pointers to the retained UI, runs the immediate-mode pass and lists what the
// desktop host draws.
//
// Life cycle: the host makes one per world after the world and the Input, adds it to the world
// as its UI module, and destroys it before the world (it leaves the module order then). It
// provides itself as the services UiSystem and ImmediateGui, and listens to the Input's pointer
// changes, which reach it in Input::beginFrame, before the frame runs (the input module's step):
// a click's bound operations run before that frame's handlers, outside the frame proper, so one
// that loads a scene loads it at once (controls then stop cleanly).
//
// Routing: the elements of every root canvas (higher sortOrder on top, then hierarchy order:
// later is on top) are tested from the top down. An element is hit when its object is active,
// it has an enabled Image or Text that catches pointers, no group above it has blocksPointer
// off, and the point is inside its (rotated) rectangle. The nearest control (PointerHandler) on
// the hit element or above it owns the whole gesture: down, begin drag / drag / end drag, up,
// and click when the pointer comes up over the same control. Nothing else hears that gesture.
// A drag begins once the pointer moves dragThresholdInches from where it went down.
//
// Sections: setup, pointers, drawing, frame (EngineModule).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/ui/immediate_gui.h"
#include "platform/ui/ui_controls.h"
#include "platform/ui/ui_elements.h"

namespace ravo {

class Input;

// One thing for the host to draw, in screen pixels (origin top-left).
enum class DrawKind { Rectangle, Picture, Text };
struct DrawItem {
  DrawKind kind = DrawKind::Rectangle;
  ScreenRect rect;               // already cut by the fill amount
  float rotation = 0;            // degrees counter-clockwise about `pivot`
  Vec2 pivot;                    // screen pixels
  Color color;                   // tint, group opacity and button look applied
  std::string picture;           // Picture: texture name
  Vec2 uvMin{0, 0}, uvMax{1, 1}; // Picture: the part of the texture shown (v grows upwards)
  std::string text;              // Text
  float fontSize = 0;            // Text: screen pixels
  TextAlignment alignment = TextAlignment::MiddleCenter;
  bool overImmediateGui = false;  // on a canvas drawn over the immediate-mode pass
  bool round = false;            // Rectangle, Picture: the ellipse inside `rect`, not turned
};

class UiSystem final : public EngineModule {
 public:
  // ========================================================================== setup
  UiSystem(World& world, Input* input);  // input may be null (pointers then come by hand)
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  ImmediateGui& gui() { return gui_; }
  float dragThresholdInches = 0.05f;     // 8 pixels at 160 dpi

  // ========================================================================== pointers
  void pointerDown(int id, Vec2 position);  // screen pixels
  void pointerMove(int id, Vec2 position);
  void pointerUp(int id, Vec2 position);
  void pointerCancel(int id);               // ends the gesture without a click
  Object* elementAt(Vec2 position) const;   // topmost element hit; null when none
  bool isOverElement(Vec2 position) const { return elementAt(position) != nullptr; }
  Component* controlAt(Vec2 position) const;  // the control that would own a press there
  PointerEvent* currentEvent() const { return current_; }  // while a listener runs, else null

  // ========================================================================== drawing
  std::vector<DrawItem> drawList() const;  // made on demand: a headless host never asks

  // ========================================================================== frame
  ModuleSlot slot() const override { return ModuleSlot::Ui; }
  void render() override;      // begins the immediate-mode pass
  void present() override;     // ends it, so the frame drawn next shows this pass

 private:
  struct Element {             // an active object with a UiRect, placed
    Object* object;
    Placement placement;
    GroupEffect group;         // of the groups on it and above it
    float scale;               // its canvas's
  };
  struct Gesture {
    Ref<Component> owner;
    Vec2 press, last;
    bool dragging = false;
  };
  void deliver(const Gesture& g, PointerEventKind kind, int id, Vec2 position, Vec2 delta);
  std::vector<Element> elementsInDrawOrder() const;  // every canvas placed, top down, at once
  struct CanvasFrame {          // one canvas, worked out once per pass
    const Object* object;
    float scale;
    Vec2 size;                 // reference pixels
  };
  static void placeTree(Object* o, const CanvasFrame& canvas, Vec2 min, Vec2 max, GroupEffect group,
                        std::vector<Element>& out);
  static Component* controlOf(Object* hit);
  static bool catchesPointer(const Element& e);

  World& world_;
  Input* input_;
  int listenerId_ = 0;
  ImmediateGui gui_;
  std::map<int, Gesture> gestures_;
  PointerEvent* current_ = nullptr;
};

}  // namespace ravo
