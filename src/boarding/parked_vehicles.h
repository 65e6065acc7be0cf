// ParkedVehicles: boardable vehicles standing in the world, made when the scene loads.
//
// Each entry names a vehicle template, where its root stands (m, world) and its heading (deg).
// The copies are top-level objects named "Parked" + template + entry number ("ParkedSedan1"):
// boarding takes a vehicle's record from the root of the touched volume's hierarchy.
// The copies are nobody's: "Untagged" (the templates bear "Player" for the vehicle the
// GameManager makes), their bodies kinematic so they stand where they were put, and their
// VehicleControlUnit off, until the player boards one. They are made in onCreated, so when the
// GameManager looks for a "Player" at its own creation they already bear no tag. An entry whose
// template is missing is skipped with a log line naming it.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

struct ParkedVehicle {
  TemplateRef vehicle;
  Vec3 position;       // m, of the template's root (so the wheels stand on the ground)
  float heading = 0;   // degrees about y
  static void describe(TypeBuilder<ParkedVehicle>& t);
};

class ParkedVehicles : public Component {
 public:
  std::vector<ParkedVehicle> vehicles;

  static void describe(TypeBuilder<ParkedVehicles>& t);

 protected:
  void onCreated() override;
};

}  // namespace ravo
