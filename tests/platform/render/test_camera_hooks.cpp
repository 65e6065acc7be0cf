// Hooks around a camera's drawing run once a frame per camera, in their order, headless too.
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/render/render.h"
#include "support/temp_content.h"
#include "support/test_components.h"

namespace ravo {
namespace {

// Logs each camera callback as a phase plus the name of the passed camera's object, so a test can
// compare both the order and the camera. The first test checks the sorted camera list alone; the
// second runs whole frames through a NullBackend and reads the logs.
class HookLog : public Component, public CameraHooks {
 public:
  std::vector<std::string> calls;
  static void describe(TypeBuilder<HookLog>&) {}
  void onPreCull(Camera& c) override { calls.push_back("preCull " + c.object().name()); }
  void onPreRender(Camera& c) override { calls.push_back("preRender " + c.object().name()); }
  void onPostRender(Camera& c) override { calls.push_back("postRender " + c.object().name()); }
};

// Lower depth first; equal depths in the order the cameras were made; switched-off ones left out.
TEST(CameraHooks, CamerasDrawByDepthThenCreation) {
  test::registerTestTypes();
  registerRenderTypes();
  test::TempContent content;
  World world{content.project(), Content(content.root())};
  // Sorted by depth this gives D (-1), then B and E (0), then A and C (1); "Off" would come
  // between B and E if it were active.
  const std::pair<const char*, int> made[] = {{"A", 1}, {"B", 0}, {"C", 1}, {"Off", 0}, {"D", -1}, {"E", 0}};
  for (const auto& [name, depth] : made) world.createObject(name)->addComponent<Camera>()->depth = depth;
  world.findByPath("/Off")->setActive(false);
  std::vector<std::string> order;
  for (const Camera* c : camerasInDrawOrder(world)) order.push_back(c->object().name());
  EXPECT_EQ(order, (std::vector<std::string>{"D", "B", "E", "A", "C"}));
}

TEST(CameraHooks, RunAroundEachCameraInDrawOrder) {
  test::registerTestTypes();
  registerRenderTypes();
  // Registered only when absent, since the registry may already hold the type, as when the test
  // repeats in one process.
  if (!typeRegistry().find("HookLog")) typeRegistry().component<HookLog>("HookLog");
  test::TempContent content;
  World world{content.project(), Content(content.root())};
  NullBackend renderer(world);
  world.addModule(&renderer);
  Object* main = world.createObject("Main");
  main->addComponent<Camera>()->depth = 1;
  auto* mainLog = main->addComponent<HookLog>();
  Object* mirror = world.createObject("Mirror");
  mirror->addComponent<Camera>()->depth = 0;  // drawn first
  auto* mirrorLog = mirror->addComponent<HookLog>();
  Object* plain = world.createObject("Plain");  // a log without a camera hears nothing
  auto* plainLog = plain->addComponent<HookLog>();
  world.runFrame(1.0 / 60);
  // Exact equality also shows that a log hears only the camera on its own object.
  EXPECT_EQ(mirrorLog->calls, (std::vector<std::string>{"preCull Mirror", "preRender Mirror", "postRender Mirror"}));
  EXPECT_EQ(mainLog->calls, (std::vector<std::string>{"preCull Main", "preRender Main", "postRender Main"}));
  EXPECT_TRUE(plainLog->calls.empty());
  mainLog->setEnabled(false);
  world.runFrame(1.0 / 60);
  // Logs are not cleared between frames: the disabled one stays at 3, the other reaches 3 + 3 = 6.
  EXPECT_EQ(mainLog->calls.size(), 3u);
  EXPECT_EQ(mirrorLog->calls.size(), 6u);
  // The renderer, declared after the world, is destroyed first, so it is detached while still
  // alive.
  world.removeModule(&renderer);
}

}  // namespace
}  // namespace ravo
