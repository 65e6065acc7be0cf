// VehicleControlUnit: a vehicle's controlling components, switched on and off as one.
//
// Boarding hands a vehicle to the player and back in one frame: the input adapter that writes
// the vehicle's controls record, the component that drives the vehicle from it and what sounds
// only while it is driven go on when the player sits down and off when they get out. `parts`
// lists them once, in the vehicle's template, on its root object:
//   car, bus, truck   VehicleTombolInput, VehicleController, VehicleAudio, VehicleStop (its speed readout)
//   train             VehicleKeretaInput, VehicleController, VehicleAudio
//   motorbike         MotorbikeInput, MotorbikeController
//   helicopter, boat  the flight or water model, which reads the named axes itself
// setControlled switches each part by its enabled flag, or through ControlSwitch when the part
// has one: a boat floats whether or not anyone steers it, so its model stays on and only stops
// taking the player's input. A part that is gone is skipped.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

// For a part whose "controlled" is not its enabled flag.
class ControlSwitch {
 public:
  virtual void setControlled(bool controlled) = 0;
  virtual bool controlled() const = 0;

 protected:
  ~ControlSwitch() = default;
};

class VehicleControlUnit : public Component {
 public:
  std::vector<Ref<Component>> parts;  // the controlling components, usually on this object

  void setControlled(bool controlled);  // every part on (the player drives) or off (parked)
  bool controlled() const;              // every part is on

  static void describe(TypeBuilder<VehicleControlUnit>& t);
};

}  // namespace ravo
