// The OGRE back end drawing a small world into a real window (needs a display: run under
// `xvfb-run -a`; skipped when DISPLAY is unset). The render system comes from
// RAVO_RENDER_SYSTEM (GL3Plus or GLES2).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/log.h"
#include "platform/render/ogre_backend.h"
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
};

Pixel at(const TextureImage& image, int x, int y) {
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
  return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
}

// Where a world point shows on screen for a camera with the default projection.
std::pair<int, int> onScreen(const Camera& camera, const Vec3& world) {
  const Vec3 view = camera.object().localToWorld().inverse().transformPoint(world);
  const Vec3 ndc = Mat4::perspective(camera.fieldOfView, static_cast<float>(kWidth) / kHeight, camera.nearClip,
                                     camera.farClip).transformPoint(view);
  return {static_cast<int>((ndc.x * 0.5f + 0.5f) * kWidth), static_cast<int>((0.5f - ndc.y * 0.5f) * kHeight)};
}

TextureImage solid(uint8_t r, uint8_t g, uint8_t b) {
  TextureImage image{4, 4, {}};
  for (int i = 0; i < 16; ++i) image.rgba.insert(image.rgba.end(), {r, g, b, 255});
  return image;
}

class OgreBackendDraws : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: run under xvfb-run -a";
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("ravo test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight,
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
    std::filesystem::create_directories(content.root() / "materials");
    content.write("materials/Paint.json", R"({"color": [1, 1, 1], "mainTexture": "paint"})");
    content.write("materials/Ground.json", R"({"color": [0.7, 0.7, 0.7]})");
    library.setTexture("paint", solid(220, 30, 20));
  }
  void TearDown() override {
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }

  test::TempContent content;
  MaterialLibrary library{content.root()};
  World world{content.project(), Content(content.root())};
  OgreSetup setup;
  SDL_Window* window = nullptr;
};

TEST_F(OgreBackendDraws, ALitTexturedBoxOnAPlaneAndFollowsMaterialChanges) {
  std::vector<std::string> log;
  const int sink = addLogSink([&](LogLevel, std::string_view text) { log.emplace_back(text); });
  OgreBackend backend(world, library, setup);
  removeLogSink(sink);
  world.provide<MaterialLibrary>(&library);
  world.addModule(&backend);
  EXPECT_NE(std::find_if(log.begin(), log.end(), [](const std::string& l) { return l.find("warm-up") != l.npos; }),
            log.end());

  Object* eye = world.createObject("Camera");
  eye->setPosition({0, 4, -7});
  eye->lookAt({0, 0.5f, 0});
  auto* camera = eye->addComponent<Camera>();
  Object* sun = world.createObject("Sun");
  sun->setEulerAngles({60, 30, 0});
  sun->addComponent<Light>()->castsShadows = true;
  auto* ground = world.createObject("Ground")->addComponent<MeshRenderer>();
  ground->mesh.shape = MeshShape::Plane;
  ground->mesh.size = {30, 0, 30};
  ground->materials = {{"Ground"}};
  Object* boxObject = world.createObject("Box");
  boxObject->setPosition({0, 1, 0});
  auto* box = boxObject->addComponent<MeshRenderer>();
  box->mesh.size = {2, 2, 2};
  box->materials = {{"Paint"}};
  auto* twin = world.createObject("Twin")->addComponent<MeshRenderer>();  // shares the material
  twin->object().setPosition({-3.5f, 0.5f, 1});
  twin->materials = {{"Paint"}};

  for (int i = 0; i < 3; ++i) world.runFrame(1.0f / 60);
  EXPECT_EQ(backend.stats().cameras, 1);
  EXPECT_EQ(backend.stats().visibleRenderers, 3);
  const std::filesystem::path first = content.root() / "first.png";
  ASSERT_TRUE(backend.capture(first));
  const TextureImage shot = readImage(first);
  ASSERT_EQ(shot.width, kWidth);
  ASSERT_EQ(shot.height, kHeight);

  const auto [bx, by] = onScreen(*camera, {0, 2, 0});  // the box's top, facing the sun
  const auto [tx, ty] = onScreen(*camera, {-3.5f, 1, 1});
  const Pixel top = at(shot, bx, by), twinTop = at(shot, tx, ty), sky = at(shot, kWidth / 2, 2);
  EXPECT_GT(top.r, 120);
  EXPECT_GT(top.r, top.g * 3) << "the box top is the texture's red";
  EXPECT_GT(twinTop.r, twinTop.g * 3);
  EXPECT_GT(sky.b, sky.r) << "the clear colour above the horizon";
  bool oneColour = true;
  for (int y = 0; y < kHeight && oneColour; y += 5)
    for (int x = 0; x < kWidth && oneColour; x += 5) oneColour = at(shot, x, y).g == at(shot, 0, 0).g;
  EXPECT_FALSE(oneColour);

  // A new main texture for the shared material shows on both boxes in the next frame.
  library.setTexture("blue", solid(20, 40, 230));
  library.setMainTexture("Paint", "blue");
  world.runFrame(1.0f / 60);
  const std::filesystem::path second = content.root() / "second.png";
  ASSERT_TRUE(backend.capture(second));
  const TextureImage after = readImage(second);
  EXPECT_GT(at(after, bx, by).b, at(after, bx, by).r * 3);
  EXPECT_GT(at(after, tx, ty).b, at(after, tx, ty).r * 3);

  if (const char* keep = std::getenv("RAVO_KEEP_CAPTURES")) {
    std::filesystem::copy_file(first, std::filesystem::path(keep) / (setup.renderSystem + "_first.png"),
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(second, std::filesystem::path(keep) / (setup.renderSystem + "_second.png"),
                               std::filesystem::copy_options::overwrite_existing);
  }
  world.removeModule(&backend);
}

}  // namespace
}  // namespace ravo
