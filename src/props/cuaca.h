// Cuaca: scene data for the weather, one object reference and no behaviour of its own.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class Object;

class Cuaca : public Component {
 public:
  Ref<Object> Kucing;

  static void describe(TypeBuilder<Cuaca>& t);
};

}  // namespace ravo
