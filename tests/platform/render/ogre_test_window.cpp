#include "ogre_test_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// Last: the X11 headers behind SDL_syswm.h define macros that clash with ordinary names.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

namespace ravo::test {

TextureImage solidImage(uint8_t r, uint8_t g, uint8_t b) {
  TextureImage image{4, 4, {}};
  for (int i = 0; i < 16; ++i) image.rgba.insert(image.rgba.end(), {r, g, b, 255});
  return image;
}

namespace {
// SDL's video starts once for the whole run: opening the X display again after SDL_Quit now and
// then fails under Xvfb.
bool startVideo() {
  static const bool started = [] {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");  // OGRE on Linux embeds into X11 windows only
    return SDL_Init(SDL_INIT_VIDEO) == 0;
  }();
  return started;
}
}  // namespace

void OgreTestWindow::open(int width, int height) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: run under xvfb-run -a";
  ASSERT_TRUE(startVideo()) << SDL_GetError();
  window_ = SDL_CreateWindow("ravo test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                             SDL_WINDOW_SHOWN);
  ASSERT_NE(window_, nullptr) << SDL_GetError();
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(window_, &wm));
  setup.windowHandle = std::to_string(wm.info.x11.window);
  setup.width = width;
  setup.height = height;
  setup.vsync = false;
  if (const char* system = std::getenv("RAVO_RENDER_SYSTEM")) setup.renderSystem = system;
}

OgreTestWindow::~OgreTestWindow() {
  if (window_) SDL_DestroyWindow(window_);
}

}  // namespace ravo::test
