// WheelPicture: gives the on-screen steering wheel its look, a rim with three spokes and a hub,
// drawn in code into the texture "SteeringWheel" (made once per program) and set as the picture
// of the Image on this object when the component is created. Transparent between the spokes, so
// the road shows through; the Image's colour tints it.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/render/render.h"

namespace ravo {

// The wheel as RGBA pixels, `size` x `size`: white where it is solid, with soft edges.
TextureImage steeringWheelImage(int size);

class WheelPicture : public Component {
 public:
  static constexpr const char* kTexture = "SteeringWheel";
  static void describe(TypeBuilder<WheelPicture>& t);

 protected:
  void onCreated() override;
};

}  // namespace ravo
