// A real window for tests that draw through the OGRE back end, and helpers to read what a capture
// shows. Needs a display: open() skips the test when DISPLAY is unset (run under `xvfb-run -a`).
// The render system comes from RAVO_RENDER_SYSTEM (GL3Plus or GLES2).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/render/ogre_backend.h"

struct SDL_Window;

namespace ravo::test {

struct Pixel {
  int r = 0, g = 0, b = 0;  // 0..255
};

// The pixel at column x, row y (from the top) of an RGBA image.
inline Pixel pixelAt(const TextureImage& image, int x, int y) {
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
  return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
}

// A 4 by 4 texture of one colour.
TextureImage solidImage(uint8_t r, uint8_t g, uint8_t b);

class OgreTestWindow {
 public:
  OgreTestWindow() = default;
  ~OgreTestWindow();
  OgreTestWindow(const OgreTestWindow&) = delete;
  OgreTestWindow& operator=(const OgreTestWindow&) = delete;

  // Opens a window of width by height pixels and fills `setup` for it (vsync off). Skips the
  // running test without a display; fails it when the window cannot be made.
  void open(int width, int height);

  OgreSetup setup;

 private:
  SDL_Window* window_ = nullptr;
};

}  // namespace ravo::test
