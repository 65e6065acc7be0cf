// TrafficSpawner: the traffic package's one spawner per scene.
//
// It holds how many traffic vehicles to keep near the player; the scene manager writes it from
// the stored traffic density. Spawning itself is not built yet: the number is kept and read
// back, and 0 means no traffic.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class TrafficSpawner : public Component {
 public:
  int numberOfVehicles = 10;  // vehicles to keep near the player, >= 0

  // Sets the number, clamping negative values to 0.
  void setNumberOfVehicles(int count);

  static void describe(TypeBuilder<TrafficSpawner>& t);
};

}  // namespace ravo
