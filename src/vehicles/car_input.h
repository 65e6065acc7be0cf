// CarInput: the reverse-gear toggle button. ToggleReverse flips ReverseGear and shows the drive
// or reverse picture in ReverseTarget, with the forward (Maju) or reverse (Mundur) object set.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class Image;

class CarInput : public Component {
 public:
  TextureRef ReverseSprite_D;  // drive picture
  TextureRef ReverseSprite_R;  // reverse picture
  Ref<Image> ReverseTarget;    // shows one of them
  bool ReverseGear = false;    // false = drive
  Ref<Object> Maju;            // shown in drive
  Ref<Object> Mundur;          // shown in reverse

  void ToggleReverse();

  static void describe(TypeBuilder<CarInput>& t);
};

}  // namespace ravo
