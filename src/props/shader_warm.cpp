/*
 * Requests the warm-up once, through the world's material library service, if there is one.
 */
#include "props/shader_warm.h"

#include "platform/core/world.h"
#include "platform/render/render.h"

namespace ravo {

void ShaderWarm::describe(TypeBuilder<ShaderWarm>&) {}

void ShaderWarm::onFirstFrame() {
  if (auto* materials = world().service<MaterialLibrary>()) materials->requestShaderWarmUp();
}

}  // namespace ravo
