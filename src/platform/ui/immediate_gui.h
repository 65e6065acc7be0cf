// ImmediateGui: labels and buttons that components draw anew each frame from onImmediateGui.
//
//   void onImmediateGui() override {
//     ImmediateGui* gui = world().service<ImmediateGui>();
//     gui->label({10, 10, 200, 30}, "Lap 2/3");
//     if (gui->button({10, 50, 200, 40}, "Restart")) restart();
//   }
//
// Life cycle, driven by UiSystem: the pass begins in the render step (6) of the frame, before
// any onImmediateGui runs, and ends after them in the same step. What was drawn is then kept as
// lastFrame() for the desktop host (which draws it in that frame) and for the console `gui`
// command.
// A button returns true in the pass after a pointer went down and came up inside its rectangle,
// or after queueClick(label) named it (the console's `click gui:"LABEL"`). A queued click that no
// button of that label takes in the next pass is dropped with a warning.
//
// Sections: style and items, drawing, clicks, pass.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/ui_elements.h"

namespace ravo {

// ============================================================================ style and items

struct GuiStyle {
  Color textColor = Color::white();
  Color background{0.1f, 0.1f, 0.1f, 0.75f};  // buttons only; labels have none
  float fontSize = 18;                         // screen pixels
  TextAlignment alignment = TextAlignment::MiddleCenter;
};

enum class GuiItemKind { Label, Button };

struct GuiItem {
  GuiItemKind kind = GuiItemKind::Label;
  ScreenRect rect;               // screen pixels, origin top-left
  std::string text;
  GuiStyle style;
  bool clicked = false;          // buttons: returned true in that pass
};

class ImmediateGui {
 public:
  // ========================================================================== drawing
  void label(const ScreenRect& rect, std::string_view text, const GuiStyle& style = {});
  bool button(const ScreenRect& rect, std::string_view label, const GuiStyle& style = {});  // clicked?

  // ========================================================================== clicks
  // Queues a click for the next pass; false (nothing queued) when no button of that label was
  // drawn in the last pass.
  bool queueClick(std::string_view label);
  void pointerTapped(Vec2 down, Vec2 up);  // a finished press, screen pixels, for the next pass

  // ========================================================================== pass
  void beginPass();
  void endPass();
  const std::vector<GuiItem>& lastFrame() const { return last_; }

 private:
  struct Tap {
    Vec2 down, up;
  };
  std::vector<GuiItem> drawing_;  // this pass
  std::vector<GuiItem> last_;     // the last finished pass
  std::vector<std::string> queued_, pending_;  // queued for the next pass / taken by this one
  std::vector<Tap> taps_, tapsNow_;
};

}  // namespace ravo
