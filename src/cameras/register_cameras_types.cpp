#include "cameras/register_cameras_types.h"

#include "platform/core/reflection.h"

namespace ravo {

void registerCamerasTypes() {
  // One line per component type of this layer: typeRegistry().component<T>("T").
}

}  // namespace ravo
