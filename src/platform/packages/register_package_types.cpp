/*
 * Enters the packages' enumeration, records and components in the shared type registry under the
 * names they are looked up by, after the physics and audio types. The function may be called
 * again: a lookup of one of its own names ends the repeat early.
 */
#include "platform/packages/register_package_types.h"

#include "platform/core/reflection.h"
#include "platform/packages/vehicles/motorbike_controller.h"
#include "platform/packages/vehicles/motorbike_input.h"
#include "platform/packages/vehicles/rail_track.h"
#include "platform/packages/vehicles/vehicle_audio.h"
#include "platform/packages/vehicles/vehicle_control_unit.h"
#include "platform/packages/world/sky_clock.h"
#include "platform/packages/vehicles/car_movement.h"
#include "platform/packages/traffic/traffic_spawner.h"
#include "platform/packages/vehicles/vehicle_controller.h"
#include "platform/packages/traffic/waypoint_mover.h"
#include "platform/packages/world/world_tiles.h"
#include "platform/physics/register_physics_types.h"

namespace ravo {

void registerPackageTypes() {
  // These two run on every call, ahead of the check below, so they have to cope with repeats
  // themselves.
  registerPhysicsTypes();
  registerAudioTypes();
  TypeRegistry& r = typeRegistry();
  // One name stands for the whole set, which holds because everything below is registered in the
  // same pass. A new type belongs after this line, and registering VehicleController elsewhere
  // first would skip all the others.
  if (r.find("VehicleController")) return;  // already done
  r.enumeration<DriveLayout>("DriveLayout", {{"FrontWheels", DriveLayout::FrontWheels},
                                             {"RearWheels", DriveLayout::RearWheels},
                                             {"AllWheels", DriveLayout::AllWheels}});
  r.record<WheelPlacement>("WheelPlacement");
  r.record<TorquePoint>("TorquePoint");
  r.component<VehicleController>("VehicleController");
  r.component<VehicleAudio>("VehicleAudio");
  r.component<VehicleControlUnit>("VehicleControlUnit");
  r.component<MotorbikeController>("MotorbikeController");
  r.component<MotorbikeInput>("MotorbikeInput");
  r.component<RailTrack>("RailTrack");
  r.component<RailFollower>("RailFollower");
  r.component<WaypointMover>("WaypointMover");
  r.component<SkyClock>("SkyClock");
  r.component<CarMovement>("CarMovement");
  r.component<TrafficSpawner>("TrafficSpawner");
  r.component<WorldTiles>("WorldTiles");
  r.component<StreamedWithTiles>("StreamedWithTiles");
}

}  // namespace ravo
