// GuiPainter: draws the retained UI's draw list and the last immediate-mode pass with Dear
// ImGui, on the overlay the desktop renderer shows on top of the frame.
//
// An engine module, added after the UiSystem and before the renderer, so in the render step it
// paints this frame's UI into the overlay frame that the renderer then draws. The immediate-mode
// pass runs after the modules in that step, so its labels and buttons show one frame later.
#pragma once

#include "platform/core/world.h"

namespace ravo {

class Input;
class PicturePicker;
class UiSystem;

class GuiPainter final : public EngineModule {
 public:
  GuiPainter(UiSystem& ui, Input& input, PicturePicker& picker) : ui_(ui), input_(input), picker_(picker) {}
  void render() override;

 private:
  void feedPointer();   // ImGui's own widgets (the picture chooser) follow the mouse and fingers
  void drawChooser();   // the picture chooser, while it is open

  UiSystem& ui_;
  Input& input_;
  PicturePicker& picker_;
};

}  // namespace ravo
