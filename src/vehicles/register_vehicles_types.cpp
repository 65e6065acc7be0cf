#include "vehicles/register_vehicles_types.h"

#include "platform/core/reflection.h"

namespace ravo {

void registerVehiclesTypes() {
  // One line per component type of this layer: typeRegistry().component<T>("T").
}

}  // namespace ravo
