/*
 * Enters the vehicle components and two enumerations into the shared type registry under text
 * names. The names are string literals, so renaming a class in C++ leaves its registered name as
 * it was. One call does the whole list and a later call returns early. A new component needs its
 * header included above and its own line in the list.
 */
#include "vehicles/register_vehicles_types.h"

#include "platform/core/reflection.h"
#include "vehicles/aviation_control.h"
#include "vehicles/boat_controller.h"
#include "vehicles/break_joint.h"
#include "vehicles/cabin.h"
#include "vehicles/car_control.h"
#include "vehicles/car_input.h"
#include "vehicles/drive_wheel.h"
#include "vehicles/dump_truck.h"
#include "vehicles/heli_controller.h"
#include "vehicles/heli_keys.h"
#include "vehicles/heli_propeller.h"
#include "vehicles/heli_sounds.h"
#include "vehicles/plane_boarding.h"
#include "vehicles/rudder.h"
#include "vehicles/sensor_laut.h"
#include "vehicles/setir.h"
#include "vehicles/shown_while_driven.h"
#include "vehicles/vehicle_kereta_input.h"
#include "vehicles/vehicle_stop.h"
#include "vehicles/vehicle_tombol_input.h"
#include "vehicles/water_surface.h"
#include "vehicles/wheel_picture.h"

namespace ravo {

void registerVehiclesTypes() {
  TypeRegistry& r = typeRegistry();
  // Setir stands for the whole list: it is registered unconditionally below, so finding it means
  // an earlier call got here. The two strings must stay equal, or a second call would register
  // everything again.
  if (r.find("Setir")) return;  // already done
  r.component<Setir>("Setir");
  r.component<VehicleTombolInput>("VehicleTombolInput");
  r.component<VehicleKeretaInput>("VehicleKeretaInput");
  r.component<CarInput>("CarInput");
  r.component<CarControl>("CarControl");
  r.component<Drive_Wheel>("Drive_Wheel");
  r.component<Break_Joint>("Break_Joint");
  r.component<VehicleStop>("VehicleStop");
  r.component<WheelPicture>("WheelPicture");
  // Each text is paired with its enumerator by hand, so a new enumerator stays out of the registry
  // until a pair is added here; the same holds for the ladle axes below.
  r.enumeration<HeliPropeller::Type>("HeliPropeller.Type", {{"MainRotor", HeliPropeller::Type::MainRotor},
                                              {"TailRotor", HeliPropeller::Type::TailRotor}});
  r.component<HeliController>("HeliController");
  r.component<HeliPropeller>("HeliPropeller");
  r.component<HeliSounds>("HeliSounds");
  r.component<HeliKeys>("HeliKeys");
  r.component<BoatController>("BoatController");
  r.component<Rudder>("Rudder");
  r.component<WaterSurface>("WaterSurface");
  r.component<SensorLaut>("SensorLaut");
  r.component<AviationControl>("AviationControl");
  r.enumeration<DumpTruck::RotAxis_Ladle>("DumpTruck.RotAxis_Ladle", {{"XAxis", DumpTruck::RotAxis_Ladle::XAxis},
                                                  {"YAxis", DumpTruck::RotAxis_Ladle::YAxis},
                                                  {"ZAxis", DumpTruck::RotAxis_Ladle::ZAxis}});
  r.component<DumpTruck>("DumpTruck");
  r.component<Cabin>("Cabin");
  r.component<PlaneBoarding>("PlaneBoarding");
  r.component<ShownWhileDriven>("ShownWhileDriven");
}

}  // namespace ravo
