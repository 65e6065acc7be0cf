/*
 * Enters the flow components and plan records in the shared type registry under fixed names. The
 * names are written out as strings, so renaming a class in C++ does not change its registered
 * name. The whole list is entered in one call, which lets a single lookup stand for all of it.
 */
#include "flow/register_flow_types.h"

#include "flow/button_lamp.h"
#include "flow/car_manager.h"
#include "flow/car_menu_manager.h"
#include "flow/city_world.h"
#include "flow/coin_rotate.h"
#include "flow/facades.h"
#include "flow/game_manager.h"
#include "flow/jumlah_penumpang.h"
#include "flow/menu_manager.h"
#include "flow/pause_menu.h"
#include "flow/penumpang_manager.h"
#include "flow/pickup_manager.h"
#include "flow/player_manager.h"
#include "flow/sensor_tanda.h"
#include "flow/spawner.h"
#include "platform/core/reflection.h"

namespace ravo {

void registerFlowTypes() {
  TypeRegistry& r = typeRegistry();
  // MenuManager stands for the whole list, so its entry has to stay; without it this test would no
  // longer detect an earlier call.
  if (r.find("MenuManager")) return;  // once per process: a second session in one program reuses them
  r.component<MenuManager>("MenuManager");
  r.component<CarMenuManager>("CarMenuManager");
  r.record<StreetGrid>("StreetGrid");
  r.record<CityPlan>("CityPlan");
  r.record<RoadLink>("RoadLink");
  r.record<TerrainPlan>("TerrainPlan");
  r.record<LakePlan>("LakePlan");
  r.record<WaterPlan>("WaterPlan");
  r.record<ReservedArea>("ReservedArea");
  // The railway header is not included directly here and arrives through another of the headers
  // above, so trimming those can break this line.
  r.record<RailwayPlan>("RailwayPlan");
  r.component<GameManager>("GameManager");
  r.component<WindowLights>("WindowLights");
  r.component<PlayerManager>("PlayerManager");
  r.component<PauseMenu>("PauseMenu");
  r.component<CityWorld>("CityWorld");
  r.component<CarManager>("CarManager");
  r.component<PickupManager>("PickupManager");
  r.component<PenumpangManager>("PenumpangManager");
  r.component<JumlahPenumpang>("JumlahPenumpang");
  r.component<SensorTanda>("SensorTanda");
  r.component<coinRotate>("coinRotate");
  r.component<Spawner>("Spawner");
  r.component<ButtonLamp>("ButtonLamp");
}

}  // namespace ravo
