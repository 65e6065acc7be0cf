// Camera textures as the null back end keeps them: sized by the camera or by the screen, made
// again on a resize, freed when their camera goes, drawn only on their frames.
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/render/render.h"
#include "support/temp_content.h"

namespace ravo {
namespace {

class CameraTextures : public ::testing::Test {
 protected:
  CameraTextures() {
    registerRenderTypes();
    world.addModule(&backend);
  }
  ~CameraTextures() override { world.removeModule(&backend); }
  Camera& camera(const std::string& name, const std::string& texture) {
    auto* c = world.createObject(name)->addComponent<Camera>();
    c->targetTexture = texture;
    return *c;
  }
  void frame() { world.runFrame(1.0f / 60); }
  PixelSize size(const std::string& name) {
    const CameraTarget* t = backend.cameraTargets().find(name);
    return t ? t->size : PixelSize{};
  }

  test::TempContent content;
  World world{content.project(), Content(content.root())};
  NullBackend backend{world};
};

TEST_F(CameraTextures, SizesComeFromTheCameraOrFromTheScreen) {
  struct Case {
    int width, height;     // targetWidth, targetHeight
    float screenHeight;    // targetScreenHeight
    float aspect;          // targetAspect
    PixelSize at720, at480;  // on a 1280x720 and an 800x480 screen
  };
  const Case cases[] = {
      {256, 128, 0, 0, {256, 128}, {256, 128}},       // fixed
      {0, -3, 0, 0, {1, 1}, {1, 1}},                  // nonsense sizes: one pixel, not a failure
      {512, 512, 0.5f, 0, {640, 360}, {400, 240}},    // half the screen each way
      {512, 512, 0.3f, 1, {216, 216}, {144, 144}},    // a square of 0.3 of its height
      {512, 512, 4, 1, {720, 720}, {480, 480}},       // never more than the screen's height
  };
  Camera& c = camera("Eye", "view");
  for (const Case& k : cases) {
    c.targetWidth = k.width;
    c.targetHeight = k.height;
    c.targetScreenHeight = k.screenHeight;
    c.targetAspect = k.aspect;
    EXPECT_EQ(targetSize(c, {1280, 720}), k.at720) << k.width << " " << k.screenHeight;
    EXPECT_EQ(targetSize(c, {800, 480}), k.at480) << k.width << " " << k.screenHeight;
  }
  c.targetTexture.clear();
  EXPECT_EQ(targetSize(c, {800, 480}), (PixelSize{800, 480}));
}

TEST_F(CameraTextures, ResizingRemakesScreenTexturesOnceEachAndLeavesFixedOnesAlone) {
  camera("Map", "map").targetScreenHeight = 0.5f;
  camera("Fixed", "fixed");
  frame();
  EXPECT_EQ(backend.cameraTargets().made(), 2u);
  const int sizes[][2] = {{800, 480}, {1024, 768}, {1920, 1080}, {1280, 720}};
  for (int loop = 0; loop < 10; ++loop)
    for (const auto& s : sizes) {
      world.screen().width = s[0];
      world.screen().height = s[1];
      frame();
      frame();  // the same size: nothing remade
      EXPECT_EQ(size("map"), (PixelSize{s[0] / 2, s[1] / 2}));
    }
  const CameraTargets& t = backend.cameraTargets();
  EXPECT_EQ(t.made(), 2u + 40u);
  EXPECT_EQ(t.made() - t.freed(), 2u) << "one texture each, none left behind";
  EXPECT_EQ(size("fixed"), (PixelSize{512, 512}));
  EXPECT_EQ(backend.stats().textures, 2);
}

TEST_F(CameraTextures, ATextureGoesWithItsLastCameraAndComesBackWithIt) {
  Camera& a = camera("A", "shared");
  Camera& b = camera("B", "shared");
  frame();
  a.object().setActive(false);
  frame();
  EXPECT_NE(backend.cameraTargets().find("shared"), nullptr);
  b.setEnabled(false);
  frame();
  EXPECT_EQ(backend.cameraTargets().find("shared"), nullptr);
  EXPECT_EQ(backend.stats().textures, 0);
  EXPECT_TRUE(backend.cameraTargets().wasTarget("shared"));
  a.object().setActive(true);
  frame();
  EXPECT_EQ(backend.cameraTargets().made(), 2u);
  EXPECT_EQ(backend.cameraTargets().freed(), 1u);
}

TEST_F(CameraTextures, SlowCamerasDrawOnTheirFramesOnlyAndCountOnlyThen) {
  Camera& slow = camera("Slow", "minimap");
  slow.updateEvery = 3;
  camera("Screen", "");
  world.createObject("Box")->addComponent<MeshRenderer>();
  std::string drawn;
  for (int i = 0; i < 7; ++i) {
    frame();
    drawn += backend.cameraTargets().drawsNow(slow) ? 'x' : '.';
    EXPECT_EQ(backend.stats().cameras, drawn.back() == 'x' ? 2 : 1);
    EXPECT_EQ(backend.stats().visibleRenderers, drawn.back() == 'x' ? 2 : 1);
    EXPECT_EQ(backend.stats().texturesDrawn, drawn.back() == 'x' ? 1 : 0);
  }
  EXPECT_EQ(drawn, "x..x..x");
  // A second, faster camera on the same texture sets the pace.
  camera("Fast", "minimap").updateEvery = 1;
  frame();
  frame();
  EXPECT_TRUE(backend.cameraTargets().drawsNow(slow));
}

}  // namespace
}  // namespace ravo
