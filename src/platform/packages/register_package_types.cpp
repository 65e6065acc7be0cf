#include "platform/packages/register_package_types.h"

#include "platform/core/reflection.h"
#include "platform/packages/traffic_spawner.h"
#include "platform/packages/vehicle_controller.h"
#include "platform/physics/register_physics_types.h"

namespace ravo {

void registerPackageTypes() {
  registerPhysicsTypes();
  TypeRegistry& r = typeRegistry();
  if (r.find("VehicleController")) return;  // already done
  r.enumeration<DriveLayout>("DriveLayout", {{"FrontWheels", DriveLayout::FrontWheels},
                                             {"RearWheels", DriveLayout::RearWheels},
                                             {"AllWheels", DriveLayout::AllWheels}});
  r.record<WheelPlacement>("WheelPlacement");
  r.record<TorquePoint>("TorquePoint");
  r.component<VehicleController>("VehicleController");
  r.component<TrafficSpawner>("TrafficSpawner");
}

}  // namespace ravo
