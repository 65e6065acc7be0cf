// GuiPainter: draws the retained UI's draw list and the last immediate-mode pass with Dear
// ImGui, on the overlay the desktop renderer shows on top of the frame: the game's canvases,
// then the immediate-mode pass, then the overlay canvases (kOverImmediateGui) above both.
//
// The desktop host's painter module, whose slot stands after the UI's and before the renderer's
// (platform/core/module_order.h): once the frame's immediate-mode pass has ended, it paints that
// pass and the retained UI into the overlay frame that the renderer then draws, so both show in
// the frame they were made in.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/core/world.h"

struct ImDrawList;

namespace ravo {

struct DrawItem;
class Input;
class Labels;
class MaterialLibrary;
class PictureLoader;
class PicturePicker;
class UiSystem;

class GuiPainter final : public EngineModule {
 public:
  using TextureId = std::function<uint64_t(const std::string& name)>;  // the overlay's id, 0 = none
  GuiPainter(UiSystem& ui, Input& input, PicturePicker& picker, PictureLoader& loader, MaterialLibrary& library,
             const Labels& labels, TextureId textures)
      : ui_(ui), input_(input), picker_(picker), loader_(loader), library_(library), labels_(labels),
        textures_(std::move(textures)) {}
  ModuleSlot slot() const override { return ModuleSlot::Painter; }
  void present() override;
  void scrolled(float notches) { scroll_ += notches; }  // the wheel, while the chooser has the pointer

 private:
  void feedPointer();   // ImGui's own widgets (the picture chooser) follow the mouse and fingers
  void drawChooser();   // the picture chooser, while it is open
  void askForThumbnails();  // once per opening: each picture loads in the background
  bool thumbnail(const std::string& path, float side);  // true when clicked
  void paint(ImDrawList& list, const DrawItem& item);   // one item of the retained UI

  UiSystem& ui_;
  Input& input_;
  PicturePicker& picker_;
  PictureLoader& loader_;
  MaterialLibrary& library_;
  const Labels& labels_;  // the chooser's own words
  TextureId textures_;
  std::map<std::string, std::string> broken_;  // thumbnails refused by the loader: path -> reason
  bool wasOpen_ = false;
  float scroll_ = 0;
};

}  // namespace ravo
