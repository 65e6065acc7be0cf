// The mirror flip drawn by the OGRE back end into a real window (needs a display: run under
// `xvfb-run -a`; skipped when DISPLAY is unset). The render system comes from RAVO_RENDER_SYSTEM.
//
// Two cameras look down on a red plane (left, -x) and a blue plane (right, +x): the mirror in the
// window's left half, drawn first, a normal camera in the right half after it. Planes are
// one-sided, so a mirror drawn with the wrong culling would show neither.
//
// Then the mirror as the game uses it, drawing into a texture: its picture against an unflipped
// camera's from the same place, pixel by pixel, over a lit scene of solid boxes and planes; and
// the screen camera drawn after it, whose pixels must be the same with and without the mirror.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "ogre_test_window.h"
#include "platform/render/ogre_backend.h"
#include "props/cam_invert.h"
#include "props/register_props_types.h"
#include "support/temp_content.h"

namespace ravo {
namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 360;

bool red(test::Pixel p) { return p.r > 2 * p.b + 20; }
bool blue(test::Pixel p) { return p.b > 2 * p.r + 20; }

// Writes a picture into RAVO_KEEP_CAPTURES (a folder), when set, to look at.
void keep(const TextureImage& image, const std::string& label) {
  if (const char* folder = std::getenv("RAVO_KEEP_CAPTURES")) writePng(std::filesystem::path(folder) / (label + ".png"), image);
}

// How many pixels of `a` differ from those of `b` (read mirrored left to right when `flipped`) by
// more than a little in some channel. The images are of one size.
int differingPixels(const TextureImage& a, const TextureImage& b, bool flipped) {
  int count = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const test::Pixel p = test::pixelAt(a, x, y), q = test::pixelAt(b, flipped ? b.width - 1 - x : x, y);
      count += std::abs(p.r - q.r) > 12 || std::abs(p.g - q.g) > 12 || std::abs(p.b - q.b) > 12;
    }
  return count;
}

class MirrorPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    window.open(kWidth, kHeight);
    if (IsSkipped() || HasFatalFailure()) return;
    registerRenderTypes();
    registerPropsTypes();
    world.screen() = {kWidth, kHeight, 160};
    world.clock().qualityLevel = 0;  // no shadows: on GL3Plus these lone planes draw black with them
    std::filesystem::create_directories(content.root() / "materials");
    content.write("materials/Red.json", R"({"mainTexture": "red"})");
    content.write("materials/Blue.json", R"({"mainTexture": "blue"})");
    content.write("materials/Yellow.json", R"({"color": [0.9, 0.8, 0.1]})");
    content.write("materials/Grey.json", R"({"color": [0.55, 0.55, 0.55]})");
    library.setTexture("red", test::solidImage(230, 20, 20));
    library.setTexture("blue", test::solidImage(20, 20, 230));
  }
  void TearDown() override {
    if (backend_) world.removeModule(&*backend_);
  }
  OgreBackend& startDrawing() {
    backend_.emplace(world, library, window.setup);
    world.provide<MaterialLibrary>(&library);
    world.addModule(&*backend_);
    return *backend_;
  }
  void plane(const char* material, Vec3 at) {
    Object* o = world.createObject(material);
    o->setPosition(at);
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
  void box(const char* material, Vec3 at, Vec3 size, float heading) {
    Object* o = world.createObject(material);
    o->setPosition(at);
    o->setEulerAngles({0, heading, 0});
    auto* r = o->addComponent<MeshRenderer>();
    r->mesh.size = size;
    r->materials = {{material}};
  }
  // A street behind a car, as a rear-view mirror sees it: ground, solid boxes off to one side,
  // and one-sided planes, lit from the side so every face shows which way it looks.
  void street() {
    world.createObject("Sun")->setEulerAngles({50, 60, 0});
    world.findByPath("/Sun")->addComponent<Light>();
    Object* ground = world.createObject("Ground");
    auto* g = ground->addComponent<MeshRenderer>();
    g->mesh.shape = MeshShape::Plane;
    g->mesh.size = {60, 0, 60};
    g->materials = {{"Grey"}};
    box("Red", {-2.5f, 1, 8}, {2, 2, 4}, 20);
    box("Yellow", {3, 2.5f, 14}, {3, 5, 3}, -35);
    box("Blue", {0.5f, 0.4f, 5}, {1, 0.8f, 1}, 45);
    plane("Red", {6, 0.01f, 6});
  }
  // A camera drawing into the texture NAME, standing where a mirror would, looking down the street.
  Camera* into(const char* name) {
    Object* eye = world.createObject(name);
    eye->setPosition({0.4f, 1.4f, 0});
    eye->setEulerAngles({6, 8, 0});
    auto* camera = eye->addComponent<Camera>();
    camera->fieldOfView = 30;
    camera->targetTexture = name;
    camera->targetWidth = 240;
    camera->targetHeight = 90;
    camera->depth = -5;
    return camera;
  }

  test::TempContent content;
  MaterialLibrary library{content.root()};
  World world{content.project(), Content(content.root())};
  test::OgreTestWindow window;
  std::optional<OgreBackend> backend_;
};

TEST_F(MirrorPixels, TheMirrorIsFlippedLeftToRightAndTheCameraAfterItIsNot) {
  OgreBackend& backend = startDrawing();
  world.createObject("Sun")->setEulerAngles({60, 30, 0});
  world.findByPath("/Sun")->addComponent<Light>();
  plane("Red", {-2, 0, 0});
  plane("Blue", {2, 0, 0});
  lookingDown("Mirror", {0, 0, 0.5f, 1}, 0)->object().addComponent<CamInvert>();
  lookingDown("Main", {0.5f, 0, 0.5f, 1}, 1);
  for (int i = 0; i < 3; ++i) world.runFrame(1.0 / 60);
  const std::filesystem::path png = content.root() / "mirror.png";
  ASSERT_TRUE(backend.capture(png));
  const TextureImage shot = readImage(png);
  ASSERT_EQ(shot.width, kWidth);

  const int half = kWidth / 2, quarter = kWidth / 8, mid = kHeight / 2;  // quarter: of a half
  EXPECT_TRUE(red(test::pixelAt(shot, half - quarter, mid))) << "mirror: red on the right, drawn front-facing";
  EXPECT_TRUE(blue(test::pixelAt(shot, quarter, mid))) << "mirror: blue on the left";
  EXPECT_TRUE(red(test::pixelAt(shot, half + quarter, mid))) << "normal camera: red on the left";
  EXPECT_TRUE(blue(test::pixelAt(shot, kWidth - quarter, mid))) << "normal camera: blue on the right";
}

TEST_F(MirrorPixels, TheMirrorsTextureIsTheUnflippedPictureFromTheSamePlaceMirrored) {
  OgreBackend& backend = startDrawing();
  street();
  into("Mirror")->object().addComponent<CamInvert>();
  into("Plain");
  for (int i = 0; i < 3; ++i) world.runFrame(1.0 / 60);
  TextureImage mirror, plain;
  ASSERT_TRUE(backend.captureTexture("Mirror", mirror));
  ASSERT_TRUE(backend.captureTexture("Plain", plain));
  ASSERT_EQ(mirror.width, 240);
  keep(mirror, "mirror_texture");
  keep(plain, "plain_texture");
  const int pixels = mirror.width * mirror.height;
  EXPECT_GT(differingPixels(plain, plain, true), pixels / 5) << "the street is no mirror image of itself";
  EXPECT_GT(differingPixels(mirror, plain, false), pixels / 5) << "the mirror is not the plain picture";
  EXPECT_LT(differingPixels(mirror, plain, true), pixels / 200) << "the mirror is the plain picture flipped";
}

TEST_F(MirrorPixels, TheScreenCameraDrawnAfterTheMirrorIsTheSameWithAndWithoutIt) {
  OgreBackend& backend = startDrawing();
  street();
  Camera* mirror = into("Mirror");
  mirror->object().addComponent<CamInvert>();
  Object* eye = world.createObject("Main");
  eye->setPosition({0, 3, -4});
  eye->setEulerAngles({12, 0, 0});
  eye->addComponent<Camera>();
  const auto frame = [&] {
    for (int i = 0; i < 2; ++i) world.runFrame(1.0 / 60);
    TextureImage shot;
    EXPECT_TRUE(backend.captureImage(shot));
    return shot;
  };
  const TextureImage with = frame();
  EXPECT_EQ(backend.stats().texturesDrawn, 1);
  mirror->setEnabled(false);
  const TextureImage without = frame();
  EXPECT_EQ(backend.stats().texturesDrawn, 0);
  ASSERT_EQ(with.width, kWidth);
  keep(with, "screen_with_mirror");
  EXPECT_EQ(differingPixels(with, without, false), 0);
}

}  // namespace
}  // namespace ravo
