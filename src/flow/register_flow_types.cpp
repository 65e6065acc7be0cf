#include "flow/register_flow_types.h"

#include "platform/core/reflection.h"

namespace ravo {

void registerFlowTypes() {
  // One line per component type of this layer: typeRegistry().component<T>("T").
}

}  // namespace ravo
