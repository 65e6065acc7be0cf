// ShaderWarm: before its first frame, asks the renderer to build the shaders of every material at
// once (MaterialLibrary::requestShaderWarmUp), so that no stall comes when a material is first
// seen while driving. No fields. Without a material library (a world with no renderer) it does
// nothing.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class ShaderWarm : public Component {
 public:
  static void describe(TypeBuilder<ShaderWarm>& t);

 protected:
  void onFirstFrame() override;
};

}  // namespace ravo
