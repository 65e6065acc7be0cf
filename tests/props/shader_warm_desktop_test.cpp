// ShaderWarm through the OGRE back end in a real window (needs a display: run under
// `xvfb-run -a`; skipped when DISPLAY is unset): its request is served at the next frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ogre_test_window.h"
#include "platform/core/log.h"
#include "platform/render/ogre_backend.h"
#include "props/register_props_types.h"
#include "props/shader_warm.h"
#include "support/temp_content.h"

namespace ravo {
namespace {

TEST(ShaderWarmDesktop, TheRendererWarmsUpItsShadersAgainAtTheNextFrame) {
  test::OgreTestWindow window;
  window.open(320, 240);
  if (testing::Test::IsSkipped() || testing::Test::HasFatalFailure()) return;
  registerRenderTypes();
  registerPropsTypes();
  test::TempContent content;
  std::filesystem::create_directories(content.root() / "materials");
  content.write("materials/Plain.json", R"({"color": [0.5, 0.5, 0.5]})");
  MaterialLibrary library{content.root()};
  World world{content.project(), Content(content.root())};
  std::vector<std::string> warmUps;
  const int sink = addLogSink([&](LogLevel, std::string_view text) {
    if (text.find("shader warm-up of 1 materials") != std::string_view::npos) warmUps.emplace_back(text);
  });
  {
    OgreBackend backend(world, library, window.setup);
    world.provide<MaterialLibrary>(&library);
    world.addModule(&backend);
    world.createObject("View")->addComponent<Camera>();
    world.runFrame(1.0 / 60);
    EXPECT_EQ(warmUps.size(), 1u);  // at start-up only
    world.createObject("Warm")->addComponent<ShaderWarm>();
    world.runFrame(1.0 / 60);
    world.runFrame(1.0 / 60);
    EXPECT_EQ(warmUps.size(), 2u);
    world.removeModule(&backend);
  }
  removeLogSink(sink);
}

}  // namespace
}  // namespace ravo
