// ShaderWarm asks the renderer, once, to build every material's shaders.
#include "props/shader_warm.h"
#include "props_world.h"

namespace ravo {
namespace {

using ShaderWarmTest = test::PropsWorld;

TEST_F(ShaderWarmTest, AsksForOneWarmUpBeforeItsFirstFrame) {
  MaterialLibrary materials(content.root());
  world.provide<MaterialLibrary>(&materials);
  world.createObject("Warm")->addComponent<ShaderWarm>();
  world.runFrame(1.0 / 60);
  EXPECT_EQ(materials.shaderWarmUpRequests(), 1u);
  frames(10);
  EXPECT_EQ(materials.shaderWarmUpRequests(), 1u);
}

}  // namespace
}  // namespace ravo
