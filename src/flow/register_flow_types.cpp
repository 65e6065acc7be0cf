#include "flow/register_flow_types.h"

#include "flow/city_world.h"
#include "flow/game_manager.h"
#include "flow/player_manager.h"
#include "platform/core/reflection.h"

namespace ravo {

void registerFlowTypes() {
  // One line per component type of this layer: typeRegistry().component<T>("T").
  typeRegistry().component<GameManager>("GameManager");
  typeRegistry().component<PlayerManager>("PlayerManager");
  typeRegistry().record<StreetGrid>("StreetGrid");
  typeRegistry().record<CityPlan>("CityPlan");
  typeRegistry().record<RoadLink>("RoadLink");
  typeRegistry().component<CityWorld>("CityWorld");
}

}  // namespace ravo
