// CariLampu: a marker the scene puts on lamp objects, with no fields and no behaviour.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class CariLampu : public Component {
 public:
  static void describe(TypeBuilder<CariLampu>& t);
};

}  // namespace ravo
