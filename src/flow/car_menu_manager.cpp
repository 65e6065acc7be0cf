/*
 * Registers the component's two material references with the reflection builder by name.
 */
#include "flow/car_menu_manager.h"

namespace ravo {

void CarMenuManager::describe(TypeBuilder<CarMenuManager>& t) {
  t.field("MatBody", &CarMenuManager::MatBody);
  t.field("MatKaca", &CarMenuManager::MatKaca);
}

}  // namespace ravo
