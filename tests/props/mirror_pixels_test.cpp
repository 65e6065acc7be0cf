// The mirror flip drawn by the OGRE back end into a real window (needs a display: run under
// `xvfb-run -a`; skipped when DISPLAY is unset). The render system comes from RAVO_RENDER_SYSTEM.
//
// Two cameras look down on a red plane (left, -x) and a blue plane (right, +x): the mirror in the
// window's left half, drawn first, a normal camera in the right half after it. Planes are
// one-sided, so a mirror drawn with the wrong culling would show neither.
#include <gtest/gtest.h>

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
    library.setTexture("red", test::solidImage(230, 20, 20));
    library.setTexture("blue", test::solidImage(20, 20, 230));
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
  test::OgreTestWindow window;
};

TEST_F(MirrorPixels, TheMirrorIsFlippedLeftToRightAndTheCameraAfterItIsNot) {
  OgreBackend backend(world, library, window.setup);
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
  EXPECT_TRUE(red(test::pixelAt(shot, half - quarter, mid))) << "mirror: red on the right, drawn front-facing";
  EXPECT_TRUE(blue(test::pixelAt(shot, quarter, mid))) << "mirror: blue on the left";
  EXPECT_TRUE(red(test::pixelAt(shot, half + quarter, mid))) << "normal camera: red on the left";
  EXPECT_TRUE(blue(test::pixelAt(shot, kWidth - quarter, mid))) << "normal camera: blue on the right";
  world.removeModule(&backend);
}

}  // namespace
}  // namespace ravo
