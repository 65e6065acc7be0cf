// LightManager: scene data for a crossroad's lights, with no behaviour of its own.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class LightManager : public Component {
 public:
  bool TCrossroad = false;         // the crossroad is a T junction
  bool standardCrossroad = false;  // the crossroad is a four-way junction

  static void describe(TypeBuilder<LightManager>& t);
};

}  // namespace ravo
