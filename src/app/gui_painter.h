// GuiPainter: draws the retained UI's draw list and the last immediate-mode pass with Dear
// ImGui, on the overlay the desktop renderer shows on top of the frame.
//
// An engine module, added after the UiSystem and before the renderer, so in the render step it
// paints this frame's UI into the overlay frame that the renderer then draws. The immediate-mode
// pass runs after the modules in that step, so its labels and buttons show one frame later.
#pragma once

#include "platform/core/world.h"

namespace ravo {

class UiSystem;

class GuiPainter final : public EngineModule {
 public:
  explicit GuiPainter(UiSystem& ui) : ui_(ui) {}
  void render() override;

 private:
  UiSystem& ui_;
};

}  // namespace ravo
