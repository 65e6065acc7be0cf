// The OGRE back end drawing a small world into a real window (needs a display: run under
// `xvfb-run -a`; skipped when DISPLAY is unset). The render system comes from
// RAVO_RENDER_SYSTEM (GL3Plus or GLES2).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "ogre_test_window.h"
#include "platform/core/log.h"
#include "platform/render/ogre_backend.h"
#include "support/temp_content.h"

#include <imgui.h>

namespace ravo {
namespace {

using test::Pixel;

constexpr int kWidth = 480;
constexpr int kHeight = 360;

Pixel at(const TextureImage& image, int x, int y) { return test::pixelAt(image, x, y); }

// Where a world point shows on screen for a camera with the default projection.
std::pair<int, int> onScreen(const Camera& camera, const Vec3& world) {
  const Vec3 view = camera.object().localToWorld().inverse().transformPoint(world);
  const Vec3 ndc = Mat4::perspective(camera.fieldOfView, static_cast<float>(kWidth) / kHeight, camera.nearClip,
                                     camera.farClip).transformPoint(view);
  return {static_cast<int>((ndc.x * 0.5f + 0.5f) * kWidth), static_cast<int>((0.5f - ndc.y * 0.5f) * kHeight)};
}

class OgreBackendDraws : public ::testing::Test {
 protected:
  void SetUp() override {
    window.open(kWidth, kHeight);
    if (IsSkipped() || HasFatalFailure()) return;
    registerRenderTypes();
    std::filesystem::create_directories(content.root() / "materials");
    content.write("materials/Paint.json", R"({"color": [1, 1, 1], "mainTexture": "paint"})");
    content.write("materials/Ground.json", R"({"color": [0.7, 0.7, 0.7]})");
    library.setTexture("paint", test::solidImage(220, 30, 20));
  }
  // The camera every drawing test looks through: above and behind the origin.
  Camera* lookingAtTheOrigin() {
    Object* eye = world.createObject("Camera");
    eye->setPosition({0, 4, -7});
    eye->lookAt({0, 0.5f, 0});
    return eye->addComponent<Camera>();
  }
  // Copies a capture into RAVO_KEEP_CAPTURES (a folder), when set, to look at.
  void keep(const std::filesystem::path& png, const std::string& label) const {
    if (const char* folder = std::getenv("RAVO_KEEP_CAPTURES"))
      std::filesystem::copy_file(png, std::filesystem::path(folder) / (setup.renderSystem + "_" + label + ".png"),
                                 std::filesystem::copy_options::overwrite_existing);
  }

  test::TempContent content;
  MaterialLibrary library{content.root()};
  World world{content.project(), Content(content.root())};
  test::OgreTestWindow window;
  OgreSetup& setup = window.setup;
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

  auto* camera = lookingAtTheOrigin();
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
  library.setTexture("blue", test::solidImage(20, 40, 230));
  library.setMainTexture("Paint", "blue");
  world.runFrame(1.0f / 60);
  const std::filesystem::path second = content.root() / "second.png";
  ASSERT_TRUE(backend.capture(second));
  const TextureImage after = readImage(second);
  EXPECT_GT(at(after, bx, by).b, at(after, bx, by).r * 3);
  EXPECT_GT(at(after, tx, ty).b, at(after, tx, ty).r * 3);

  keep(first, "textured");
  keep(second, "retextured");
  world.removeModule(&backend);
}

TEST(OgreBackendStart, AnUnknownRenderSystemIsReportedNotIgnored) {
  test::TempContent content;
  MaterialLibrary library(content.root());
  World world(content.project(), Content(content.root()));
  OgreSetup setup;
  setup.renderSystem = "Vulkan";  // not a plugin this build has
  EXPECT_THROW(OgreBackend(world, library, setup), std::runtime_error);
}

// Paints a solid magenta window in the top-right corner through the immediate-mode pass.
class GuiPainter : public Component {
 public:
  static void describe(TypeBuilder<GuiPainter>&) {}

 protected:
  void onImmediateGui() override {
    ImGui::GetStyle().Colors[ImGuiCol_WindowBg] = ImVec4(1, 0, 1, 1);
    ImGui::SetNextWindowPos(ImVec2(kWidth - 110, 10));
    ImGui::SetNextWindowSize(ImVec2(100, 60));
    ImGui::Begin("paint", nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::End();
  }
};

TEST_F(OgreBackendDraws, FollowsRemovalMasksViewportsQualityAndTheGuiPass) {
  if (!typeRegistry().find("GuiPainter")) typeRegistry().component<GuiPainter>("GuiPainter");
  OgreBackend backend(world, library, setup);
  world.addModule(&backend);
  auto* camera = lookingAtTheOrigin();
  world.createObject("Sun")->setEulerAngles({60, 30, 0});
  world.findByPath("/Sun")->addComponent<Light>()->castsShadows = true;
  auto* ground = world.createObject("Ground")->addComponent<MeshRenderer>();
  ground->mesh.shape = MeshShape::Plane;
  ground->mesh.size = {30, 0, 30};
  ground->materials = {{"Ground"}};
  ground->isStatic = true;  // batched
  Object* boxObject = world.createObject("Box");
  boxObject->setLayer(8);
  boxObject->setPosition({0, 1, 0});
  boxObject->addComponent<MeshRenderer>()->mesh.size = {2, 2, 2};
  boxObject->getComponent<MeshRenderer>()->materials = {{"Paint"}};
  Object* corner = world.createObject("Corner");  // a bottom-left inset that draws nothing
  auto* inset = corner->addComponent<Camera>();
  inset->viewport = {0, 0, 0.25f, 0.25f};
  inset->depth = 1;
  inset->cullingMask = 0;
  inset->clearColor = {0, 1, 0, 1};
  world.createObject("Gui")->addComponent<GuiPainter>();

  auto frame = [&] {
    world.runFrame(1.0f / 60);
    const std::filesystem::path png = content.root() / "frame.png";
    EXPECT_TRUE(backend.capture(png));
    return readImage(png);
  };
  const auto brightness = [](Pixel p) { return p.r + p.g + p.b; };
  const auto [bx, by] = onScreen(*camera, {0, 2, 0});
  const auto [sx, sy] = onScreen(*camera, {1.33f, 0, 0.25f});  // ground in the box's shadow
  const auto [lx, ly] = onScreen(*camera, {-2, 0, -2});        // ground in the sun

  frame();
  TextureImage shot = frame();  // the GUI drawn in a frame shows in the next
  keep(content.root() / "frame.png", "inset_and_gui");
  EXPECT_GT(at(shot, bx, by).r, at(shot, bx, by).g * 3) << "the box";
  EXPECT_GT(brightness(at(shot, lx, ly)), brightness(at(shot, sx, sy)) + 90) << "the box's shadow";
  const Pixel inside = at(shot, 5, kHeight - 5), outside = at(shot, kWidth - 5, kHeight - 5);
  EXPECT_TRUE(inside.g > 200 && inside.r < 40) << "the inset is at the bottom left";
  EXPECT_FALSE(outside.g > 200 && outside.r < 40);
  const Pixel gui = at(shot, kWidth - 60, 40);
  EXPECT_TRUE(gui.r > 200 && gui.b > 200 && gui.g < 40) << "the GUI window";

  std::vector<std::string> log;
  const int sink = addLogSink([&](LogLevel, std::string_view text) { log.emplace_back(text); });
  world.clock().qualityLevel = 0;  // no shadows, half the pixels
  shot = frame();
  removeLogSink(sink);
  keep(content.root() / "frame.png", "quality0");
  EXPECT_NE(std::find(log.begin(), log.end(), "render: scene drawn at 240x180 with MSAA 0"), log.end());
  EXPECT_EQ(shot.width, kWidth) << "the capture is of the window";
  EXPECT_LT(std::abs(brightness(at(shot, lx, ly)) - brightness(at(shot, sx, sy))), 40) << "shadows off";
  world.clock().qualityLevel = 2;
  shot = frame();
  EXPECT_GT(brightness(at(shot, lx, ly)), brightness(at(shot, sx, sy)) + 90) << "shadows back on";
  ground->receiveShadows = false;
  shot = frame();
  EXPECT_LT(std::abs(brightness(at(shot, lx, ly)) - brightness(at(shot, sx, sy))), 40) << "the ground takes none";

  camera->cullingMask = ~(1u << 8);  // the box's layer is not drawn
  shot = frame();
  EXPECT_LT(at(shot, bx, by).r, at(shot, bx, by).g * 2) << "masked out";
  camera->cullingMask = ~0u;
  boxObject->setPosition({0, 1, 30});  // moved far behind the ground's end
  shot = frame();
  EXPECT_LT(at(shot, bx, by).r, at(shot, bx, by).g * 2) << "moved away";
  boxObject->setPosition({0, 1, 0});
  shot = frame();
  EXPECT_GT(at(shot, bx, by).r, at(shot, bx, by).g * 3) << "back";
  world.destroy(boxObject);
  shot = frame();
  EXPECT_LT(at(shot, bx, by).r, at(shot, bx, by).g * 2) << "destroyed";
  world.destroy(&ground->object());
  shot = frame();
  EXPECT_GT(at(shot, lx, ly).b, at(shot, lx, ly).r) << "the static ground is gone: clear colour";
  world.removeModule(&backend);
}

TEST_F(OgreBackendDraws, MirroredProjectionWithInvertedCullingAndRenderToTexture) {
  OgreBackend backend(world, library, setup);
  world.addModule(&backend);
  auto* camera = lookingAtTheOrigin();
  world.createObject("Sun")->setEulerAngles({60, 30, 0});
  world.findByPath("/Sun")->addComponent<Light>();  // casts no shadows: none are drawn
  Object* boxObject = world.createObject("Box");
  boxObject->setPosition({0, 1, 0});
  boxObject->addComponent<MeshRenderer>()->mesh.size = {2, 2, 2};
  boxObject->getComponent<MeshRenderer>()->materials = {{"Paint"}};
  // A monitor camera that draws nothing into a texture: its clear colour, yellow, is the picture.
  auto* monitor = world.createObject("Monitor")->addComponent<Camera>();
  monitor->targetTexture = "monitor";
  monitor->targetWidth = monitor->targetHeight = 64;
  monitor->cullingMask = 0;
  monitor->clearColor = {1, 1, 0, 1};
  library.define("Screen", MaterialDesc{Color::white(), "monitor"});
  Object* screen = world.createObject("Screen");
  screen->setPosition({-3.5f, 0.5f, 1});
  screen->addComponent<MeshRenderer>()->materials = {{"Screen"}};

  const std::filesystem::path png = content.root() / "frame.png";
  for (int i = 0; i < 2; ++i) world.runFrame(1.0f / 60);
  ASSERT_TRUE(backend.capture(png));
  TextureImage shot = readImage(png);
  keep(png, "render_to_texture");
  const auto [bx, by] = onScreen(*camera, {0, 2, 0});
  const auto [sx, sy] = onScreen(*camera, {-3.5f, 1, 1});
  const Pixel screenTop = at(shot, sx, sy), boxTop = at(shot, bx, by);
  EXPECT_TRUE(screenTop.r > 150 && screenTop.g > 150 && screenTop.b < 60) << "the monitor's yellow";
  EXPECT_GT(boxTop.r, 150);

  // A mirror: the projection flips x, so triangles turn round and culling must be inverted.
  camera->customProjection = Mat4::scaling({-1, 1, 1}) *
                             Mat4::perspective(camera->fieldOfView, static_cast<float>(kWidth) / kHeight,
                                               camera->nearClip, camera->farClip);
  camera->invertCulling = true;
  world.runFrame(1.0f / 60);
  ASSERT_TRUE(backend.capture(png));
  shot = readImage(png);
  keep(png, "mirrored");
  const Pixel mirroredScreen = at(shot, kWidth - 1 - sx, sy), mirroredBox = at(shot, kWidth - 1 - bx, by);
  EXPECT_TRUE(mirroredScreen.r > 150 && mirroredScreen.g > 150 && mirroredScreen.b < 60) << "now on the right";
  EXPECT_GT(mirroredBox.r, 150) << "the lit top, not the unlit inside";

  // A second screen camera at the same depth, and the monitor's texture remade at a new size.
  auto* second = world.createObject("Second")->addComponent<Camera>();
  second->viewport = {0.75f, 0.75f, 0.25f, 0.25f};
  second->clearColor = {0, 1, 0, 1};
  second->cullingMask = 0;
  monitor->targetWidth = 32;
  world.runFrame(1.0f / 60);
  ASSERT_TRUE(backend.capture(png));
  shot = readImage(png);
  EXPECT_GT(at(shot, kWidth - 5, 5).g, 200) << "the later camera of equal depth draws on top";
  const Pixel stillYellow = at(shot, kWidth - 1 - sx, sy);
  EXPECT_TRUE(stillYellow.r > 150 && stillYellow.g > 150 && stillYellow.b < 60);
  world.removeModule(&backend);
}

// A camera texture read back is the picture a screen camera at the same place draws, the same
// way up: the two captures agree but at the edges of shapes (the screen is multisampled).
TEST_F(OgreBackendDraws, ACameraTextureReadsBackAsTheScreenShowsIt) {
  OgreBackend backend(world, library, setup);
  world.addModule(&backend);
  world.clock().qualityLevel = 2;  // full size on screen
  auto* camera = lookingAtTheOrigin();
  world.createObject("Sun")->setEulerAngles({60, 30, 0});
  world.findByPath("/Sun")->addComponent<Light>();
  auto* ground = world.createObject("Ground")->addComponent<MeshRenderer>();
  ground->mesh.shape = MeshShape::Plane;
  ground->mesh.size = {30, 0, 30};
  ground->materials = {{"Ground"}};
  Object* box = world.createObject("Box");
  box->setPosition({1.5f, 1, 0});
  box->addComponent<MeshRenderer>()->materials = {{"Paint"}};
  Object* twin = world.createObject("Twin");
  twin->setPositionAndRotation(camera->object().position(), camera->object().rotation());
  auto* into = twin->addComponent<Camera>();
  into->targetTexture = "view";
  into->targetWidth = kWidth;
  into->targetHeight = kHeight;
  into->depth = -1;
  for (int i = 0; i < 2; ++i) world.runFrame(1.0f / 60);
  TextureImage screen, texture;
  ASSERT_TRUE(backend.captureImage(screen));
  ASSERT_TRUE(backend.captureTexture("view", texture));
  ASSERT_EQ(texture.width, kWidth);
  ASSERT_EQ(texture.height, kHeight);
  int differing = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const Pixel a = at(screen, x, y), b = at(texture, x, y);
      differing += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24;
    }
  EXPECT_LT(differing, kWidth * kHeight / 50);
  const auto [bx, by] = onScreen(*camera, {1.5f, 1.5f, 0});
  EXPECT_GT(at(texture, bx, by).r, 150) << "the box where the screen shows it";
  EXPECT_GT(at(texture, kWidth / 2, 2).b, at(texture, kWidth / 2, 2).r) << "sky at the top";
  TextureImage none;
  EXPECT_FALSE(backend.captureTexture("nothing draws here", none));
  world.removeModule(&backend);
}

// A map and a minimap texture through twenty screen resizes: each is made again at its share of
// the new size, and OGRE ends holding as many textures, and as many bytes, as at the same size before.
TEST_F(OgreBackendDraws, CameraTexturesFollowResizesWithoutLeaking) {
  OgreBackend backend(world, library, setup);
  world.addModule(&backend);
  lookingAtTheOrigin();
  auto* map = world.createObject("Map")->addComponent<Camera>();
  map->targetTexture = "map";
  map->targetScreenHeight = 0.5f;
  auto* minimap = world.createObject("Minimap")->addComponent<Camera>();
  minimap->targetTexture = "minimap";
  minimap->targetScreenHeight = 0.3f;
  minimap->targetAspect = 1;
  minimap->updateEvery = 2;
  const auto resize = [&](int w, int h) {
    world.screen().width = w;  // what the cameras' textures follow (the window itself stays)
    world.screen().height = h;
    for (int i = 0; i < 2; ++i) world.runFrame(1.0f / 60);
  };
  resize(kWidth, kHeight);
  const size_t textures = backend.textureCount(), bytes = backend.textureBytes();
  EXPECT_NE(backend.guiTexture("map"), 0u);
  for (int i = 0; i < 10; ++i) {
    resize(kWidth + 40 + i * 8, kHeight + 20);
    EXPECT_EQ(backend.stats().textures, 2);
    resize(kWidth, kHeight);
  }
  EXPECT_EQ(backend.textureCount(), textures);
  EXPECT_EQ(backend.textureBytes(), bytes);
  map->object().setActive(false);  // the map closed: its texture goes
  world.runFrame(1.0f / 60);
  EXPECT_EQ(backend.textureCount(), textures - 1);
  EXPECT_EQ(backend.guiTexture("map"), 0u);
  world.removeModule(&backend);
}

// Static renderers of two batch groups (as tile streaming gives two tiles): streaming one group
// out takes its batch's draw calls away and leaves the other drawn; streamed in, it draws again.
TEST_F(OgreBackendDraws, StaticBatchesFollowTheirGroupInAndOut) {
  OgreBackend backend(world, library, setup);
  world.addModule(&backend);
  auto* camera = lookingAtTheOrigin();
  world.createObject("Sun")->setEulerAngles({60, 30, 0});
  world.findByPath("/Sun")->addComponent<Light>();  // casts no shadows: no shadow passes
  const auto staticBox = [&](const char* name, Vec3 at, int group) {
    Object* o = world.createObject(name);
    o->setPosition(at);
    auto* r = o->addComponent<MeshRenderer>();
    r->mesh.size = {1.5f, 1.5f, 1.5f};
    r->materials = {{"Paint"}};
    r->isStatic = true;
    r->batchGroup = group;
    return o;
  };
  Object* left = staticBox("Left", {-2, 0.75f, 0}, 1);
  Object* right = staticBox("Right", {2, 0.75f, 0}, 2);
  const auto [lx, ly] = onScreen(*camera, {-2, 1.5f, 0});
  const auto [rx, ry] = onScreen(*camera, {2, 1.5f, 0});
  const std::filesystem::path png = content.root() / "frame.png";
  const auto frame = [&] {
    world.runFrame(1.0f / 60);
    EXPECT_TRUE(backend.capture(png));
    return readImage(png);
  };
  const auto red = [](Pixel p) { return p.r > 120 && p.r > p.g * 3; };

  frame();
  TextureImage shot = frame();
  const int bothDrawn = backend.stats().drawCalls;
  EXPECT_TRUE(red(at(shot, lx, ly)) && red(at(shot, rx, ry)));
  right->setStreamedOut(true);
  shot = frame();
  EXPECT_EQ(backend.stats().drawCalls, bothDrawn - 1) << "the right group's batch is gone";
  EXPECT_TRUE(red(at(shot, lx, ly)));
  EXPECT_FALSE(red(at(shot, rx, ry)));
  right->setStreamedOut(false);
  shot = frame();
  EXPECT_EQ(backend.stats().drawCalls, bothDrawn);
  EXPECT_TRUE(red(at(shot, lx, ly)) && red(at(shot, rx, ry))) << "drawn again as before";
  left->setStreamedOut(true);
  right->setStreamedOut(true);
  frame();
  EXPECT_EQ(backend.stats().drawCalls, bothDrawn - 2) << "nothing of either group";
  world.removeModule(&backend);
}

TEST_F(OgreBackendDraws, LightsPerObjectFollowTheQualityLevel) {
  OgreBackend backend(world, library, setup);
  world.addModule(&backend);
  auto* camera = lookingAtTheOrigin();
  world.createObject("Sun")->setEulerAngles({90, 0, 0});  // straight down
  world.findByPath("/Sun")->addComponent<Light>()->intensity = 0.5f;
  Object* lamp = world.createObject("Lamp");
  lamp->setPosition({2, 0.5f, 0});
  auto* green = lamp->addComponent<Light>();
  green->kind = LightKind::Point;
  green->color = {0, 1, 0, 1};
  green->intensity = 2;
  green->range = 4;
  auto* ground = world.createObject("Ground")->addComponent<MeshRenderer>();
  ground->mesh.shape = MeshShape::Plane;
  ground->mesh.size = {30, 0, 30};
  ground->materials = {{"Ground"}};
  const auto [px, py] = onScreen(*camera, {2, 0, 0});
  const std::filesystem::path png = content.root() / "frame.png";
  const auto greenness = [&] {
    world.runFrame(1.0f / 60);
    EXPECT_TRUE(backend.capture(png));
    const Pixel p = at(readImage(png), px, py);
    return p.g - p.r;
  };
  EXPECT_GT(greenness(), 60) << "quality 2: four lights an object, the lamp shows";
  world.clock().qualityLevel = 0;  // one light an object: the sun comes first
  EXPECT_LT(greenness(), 15);
  world.clock().qualityLevel = 3;
  EXPECT_GT(greenness(), 60);
  world.removeModule(&backend);
}

// A batch of static ground stretching far off, with lamps round its middle nearer that middle
// than the green lamp by the camera: the camera's own surroundings are lit all the same.
TEST_F(OgreBackendDraws, BatchesAreLitByTheLightsNearTheCamera) {
  OgreBackend backend(world, library, setup);
  world.addModule(&backend);
  auto* camera = lookingAtTheOrigin();
  world.createObject("Sun")->setEulerAngles({90, 0, 0});
  world.findByPath("/Sun")->addComponent<Light>()->intensity = 0.5f;
  const auto lamp = [&](Vec3 at, Color color) {
    Object* o = world.createObject("Lamp");
    o->setPosition(at);
    auto* l = o->addComponent<Light>();
    l->kind = LightKind::Point;
    l->color = color;
    l->intensity = 2;
    l->range = 4;
  };
  lamp({2, 0.5f, 0}, {0, 1, 0, 1});
  for (int i = 0; i < 4; ++i) lamp({3.0f * static_cast<float>(i), 0.5f, 150}, {0, 0, 1, 1});  // in view
  for (float z : {0.0f, 300.0f}) {
    Object* o = world.createObject("Ground");
    o->setPosition({0, 0, z});
    auto* ground = o->addComponent<MeshRenderer>();
    ground->mesh.shape = MeshShape::Plane;
    ground->mesh.size = {30, 0, 30};
    ground->materials = {{"Ground"}};
    ground->isStatic = true;
  }
  const auto [px, py] = onScreen(*camera, {2, 0, 0});
  const std::filesystem::path png = content.root() / "frame.png";
  world.runFrame(1.0f / 60);
  ASSERT_TRUE(backend.capture(png));
  const Pixel p = at(readImage(png), px, py);
  // The plain grey ground is drawn through the colour palette: the light, saturated, is then
  // taken times the grey (at most 0.7 of full green), which the sun's share keeps under 60.
  EXPECT_GT(p.g - p.r, 30) << "quality 2: four lights, the nearest to the camera first";
  world.removeModule(&backend);
}

// Parts of a mesh drawn with one material are one draw; with two materials, two.
TEST_F(OgreBackendDraws, SlotsSharingAMaterialDrawOnce) {
  OgreBackend backend(world, library, setup);
  world.addModule(&backend);
  lookingAtTheOrigin();
  world.createObject("Sun")->addComponent<Light>();
  auto* drum = world.createObject("Drum")->addComponent<MeshRenderer>();
  drum->mesh.shape = MeshShape::Cylinder;  // slots: side, caps
  drum->materials = {{"Paint"}, {"Ground"}};
  world.runFrame(1.0f / 60);
  world.runFrame(1.0f / 60);
  const int twoMaterials = backend.stats().drawCalls;
  drum->materials = {{"Paint"}};
  world.runFrame(1.0f / 60);
  EXPECT_EQ(backend.stats().drawCalls, twoMaterials - 1);
  world.removeModule(&backend);
}

// A renderer past the draw distance is not drawn: on its own, or batched as a static one.
TEST_F(OgreBackendDraws, DrawDistanceFollowsTheQualityLevel) {
  OgreBackend backend(world, library, setup);
  world.addModule(&backend);
  auto* camera = world.createObject("Camera")->addComponent<Camera>();  // at the origin, looking +z
  world.createObject("Sun")->addComponent<Light>();
  Object* far = world.createObject("Far");
  far->setPosition({0, 0, 400});
  far->addComponent<MeshRenderer>()->mesh.size = {40, 40, 40};
  far->getComponent<MeshRenderer>()->materials = {{"Paint"}};
  const auto [x, y] = onScreen(*camera, {0, 0, 380});
  const std::filesystem::path png = content.root() / "frame.png";
  const auto red = [&] {
    world.runFrame(1.0f / 60);
    EXPECT_TRUE(backend.capture(png));
    const Pixel p = at(readImage(png), x, y);
    return p.r > p.b;
  };
  for (bool batched : {false, true}) {
    far->getComponent<MeshRenderer>()->isStatic = batched;
    world.clock().qualityLevel = 0;  // 150 m
    EXPECT_FALSE(red()) << "batched " << batched;
    const int nearOnly = backend.stats().drawCalls;
    world.clock().qualityLevel = 3;  // 1200 m
    EXPECT_TRUE(red()) << "batched " << batched;
    EXPECT_EQ(backend.stats().drawCalls, nearOnly + 1) << "not merely fogged out at 150 m, batched " << batched;
  }
  world.removeModule(&backend);
}

TEST_F(OgreBackendDraws, CutoutDropsClearPixelsAndTransparentBlends) {
  OgreBackend backend(world, library, setup);
  world.addModule(&backend);
  auto* camera = lookingAtTheOrigin();
  camera->clearColor = {0, 0, 1, 1};
  world.createObject("Sun")->setEulerAngles({60, 30, 0});
  world.findByPath("/Sun")->addComponent<Light>();
  TextureImage clear = test::solidImage(255, 255, 255);
  for (size_t i = 3; i < clear.rgba.size(); i += 4) clear.rgba[i] = 0;
  library.setTexture("clear", clear);
  library.define("Stencil", MaterialDesc{{1, 0, 0, 1}, "clear", Color::black(), MaterialBlend::Cutout, 0.5f});
  library.define("Glass", MaterialDesc{{1, 0, 0, 0.5f}, "", {1, 0, 0, 1}, MaterialBlend::Transparent, 0.5f});
  Object* box = world.createObject("Box");
  box->setPosition({0, 1, 0});
  box->addComponent<MeshRenderer>()->mesh.size = {2, 2, 2};
  auto* renderer = box->getComponent<MeshRenderer>();
  const auto [x, y] = onScreen(*camera, {0, 2, 0});
  const std::filesystem::path png = content.root() / "frame.png";
  const auto pixel = [&](const char* material) {
    renderer->materials = {{material}};
    world.runFrame(1.0f / 60);
    EXPECT_TRUE(backend.capture(png));
    return at(readImage(png), x, y);
  };
  const Pixel cut = pixel("Stencil");
  EXPECT_TRUE(cut.b > 200 && cut.r < 40) << "only the clear colour where the texture is clear";
  const Pixel glass = pixel("Glass");
  EXPECT_GT(glass.r, 90) << "half red";
  EXPECT_GT(glass.b, 90) << "half the clear colour behind";
  world.removeModule(&backend);
}

}  // namespace
}  // namespace ravo
