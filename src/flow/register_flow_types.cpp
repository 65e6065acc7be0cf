#include "flow/register_flow_types.h"

#include "flow/car_menu_manager.h"
#include "flow/menu_manager.h"

#include "platform/core/reflection.h"

namespace ravo {

void registerFlowTypes() {
  // One line per component type of this layer: typeRegistry().component<T>("T").
  if (!typeRegistry().find("MenuManager")) typeRegistry().component<MenuManager>("MenuManager");  // once per process
  if (!typeRegistry().find("CarMenuManager")) typeRegistry().component<CarMenuManager>("CarMenuManager");  // once per process
}

}  // namespace ravo
