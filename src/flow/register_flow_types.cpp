#include "flow/register_flow_types.h"

#include "flow/game_manager.h"
#include "flow/player_manager.h"
#include "platform/core/reflection.h"

namespace ravo {

void registerFlowTypes() {
  // One line per component type of this layer: typeRegistry().component<T>("T").
  typeRegistry().component<GameManager>("GameManager");
  typeRegistry().component<PlayerManager>("PlayerManager");
}

}  // namespace ravo
