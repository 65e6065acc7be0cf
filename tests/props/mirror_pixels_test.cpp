// The mirror flip drawn by the OGRE back end into a real window (needs a display: run under
// `xvfb-run -a`; skipped when DISPLAY is unset). The render system comes from RAVO_RENDER_SYSTEM.
//
// Two cameras look down on a red plane (left, -x) and a blue plane (right, +x): the mirror in the
// window's left half, drawn first, a normal camera in the right half after it. Planes are
// one-sided, so a mirror drawn with the wrong culling would show neither.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/render/ogre_backend.h"
#include "props/cam_invert.h"
#include "props/register_props_types.h"
#include "support/temp_content.h"

// Last: the X11 headers behind SDL_syswm.h define macros that clash with ordinary names.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

namespace ravo {
namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 360;

struct Pixel {
  int r = 0, g = 0, b = 0;
  bool red() const { return r > 2 * b + 20; }
  bool blue() const { return b > 2 * r + 20; }
};

Pixel at(const TextureImage& image, int x, int y) {
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
  return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
}

TextureImage solid(uint8_t r, uint8_t g, uint8_t b) {
  TextureImage image{4, 4, {}};
  for (int i = 0; i < 16; ++i) image.rgba.insert(image.rgba.end(), {r, g, b, 255});
  return image;
}

class MirrorPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: run under xvfb-run -a";
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("ravo mirror", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight,
                              SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window, &wm));
    setup.windowHandle = std::to_string(wm.info.x11.window);
    setup.width = kWidth;
    setup.height = kHeight;
    setup.vsync = false;
    if (const char* system = std::getenv("RAVO_RENDER_SYSTEM")) setup.renderSystem = system;
    registerRenderTypes();
    registerPropsTypes();
    world.screen() = {kWidth, kHeight, 160};
    world.clock().qualityLevel = 0;  // no shadows: on GL3Plus these lone planes draw black with them
    std::filesystem::create_directories(content.root() / "materials");
    content.write("materials/Red.json", R"({"mainTexture": "red"})");
    content.write("materials/Blue.json", R"({"mainTexture": "blue"})");
    library.setTexture("red", solid(230, 20, 20));
    library.setTexture("blue", solid(20, 20, 230));
  }
  void TearDown() override {
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
  void plane(const char* material, float x) {
    Object* o = world.createObject(material);
    o->setPosition({x, 0, 0});
    auto* r = o->addComponent<MeshRenderer>();
    r->mesh.shape = MeshShape::Plane;
    r->mesh.size = {3, 0, 3};
    r->materials = {{material}};
  }
  Camera* lookingDown(const char* name, ViewRect rect, int depth) {
    Object* eye = world.createObject(name);
    eye->setPosition({0, 10, 0});
    eye->setEulerAngles({90, 0, 0});  // looking down, +x to the right of the picture
    auto* camera = eye->addComponent<Camera>();
    camera->viewport = rect;
    camera->depth = depth;
    camera->clearColor = {0.2f, 0.2f, 0.2f, 1};
    return camera;
  }

  test::TempContent content;
  MaterialLibrary library{content.root()};
  World world{content.project(), Content(content.root())};
  OgreSetup setup;
  SDL_Window* window = nullptr;
};

TEST_F(MirrorPixels, TheMirrorIsFlippedLeftToRightAndTheCameraAfterItIsNot) {
  OgreBackend backend(world, library, setup);
  world.provide<MaterialLibrary>(&library);
  world.addModule(&backend);
  world.createObject("Sun")->setEulerAngles({60, 30, 0});
  world.findByPath("/Sun")->addComponent<Light>();
  plane("Red", -2);
  plane("Blue", 2);
  lookingDown("Mirror", {0, 0, 0.5f, 1}, 0)->object().addComponent<CamInvert>();
  lookingDown("Main", {0.5f, 0, 0.5f, 1}, 1);
  for (int i = 0; i < 3; ++i) world.runFrame(1.0 / 60);
  const std::filesystem::path png = content.root() / "mirror.png";
  ASSERT_TRUE(backend.capture(png));
  const TextureImage shot = readImage(png);
  ASSERT_EQ(shot.width, kWidth);

  const int half = kWidth / 2, quarter = kWidth / 8, mid = kHeight / 2;  // quarter: of a half
  EXPECT_TRUE(at(shot, half - quarter, mid).red()) << "mirror: red on the right, drawn front-facing";
  EXPECT_TRUE(at(shot, quarter, mid).blue()) << "mirror: blue on the left";
  EXPECT_TRUE(at(shot, half + quarter, mid).red()) << "normal camera: red on the left";
  EXPECT_TRUE(at(shot, kWidth - quarter, mid).blue()) << "normal camera: blue on the right";
}

}  // namespace
}  // namespace ravo
