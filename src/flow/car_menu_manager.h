// CarMenuManager: names the body and glass materials of a showroom vehicle, for the scene's
// author. It has no behaviour and nothing reads it.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class CarMenuManager : public Component {
 public:
  MaterialRef MatBody;  // body material
  MaterialRef MatKaca;  // glass material

  static void describe(TypeBuilder<CarMenuManager>& t);
};

}  // namespace ravo
