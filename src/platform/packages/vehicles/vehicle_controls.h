// Vehicle controls: the one path from a player's hands to a vehicle's wheels.
//
//   input adapter (physics-step handler)      writes  the vehicle's controls record
//     VehicleTombolInput  road vehicles: wheel, buttons or tilt; "Vertical", "Jump"
//     VehicleKeretaInput  the train: its two sliders, "Jump"
//     CarControl -> CarMovement.Move  the path package's car: "Horizontal", "Vertical"
//     MotorbikeInput      the motorbike: "Horizontal", "Vertical", "Jump"
//   controls record (VehicleControls: steer, throttle, brake, handbrake)
//     held by the component that drives the vehicle (VehicleController, MotorbikeController)
//   WheeledVehicle (inside the physics world's step)  reads  the record
//
// Every component's physics-step handler runs before the world steps, so what an adapter
// writes in a step acts in that same step, whatever the order of the components on the object.
// Traffic cars are copies of the road-vehicle templates with all of this switched off (the
// traffic spawner moves their bodies itself). Flying and floating vehicles read the named axes in
// their own models and have no record.
//
// What boarding switches on and off when a player takes a vehicle or leaves it (the adapter, the
// component that drives the vehicle, and what sounds only while driven) is one unit: the
// VehicleControlUnit on the vehicle's root object.
#pragma once

#include "platform/core/reflection.h"
#include "platform/packages/vehicles/wheeled_vehicle.h"

namespace ravo {

// Lists the record's four fields as fields of the component T that holds it ("steer",
// "throttle", "brake", "handbrake"), so scenes and the console name them on T directly.
template <class T>
void describeControls(TypeBuilder<T>& t, VehicleControls T::*controls) {
  t.field("steer", controls, &VehicleControls::steer);
  t.field("throttle", controls, &VehicleControls::throttle);
  t.field("brake", controls, &VehicleControls::brake);
  t.field("handbrake", controls, &VehicleControls::handbrake);
}

}  // namespace ravo
