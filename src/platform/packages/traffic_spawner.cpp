#include "platform/packages/traffic_spawner.h"

#include <algorithm>

namespace ravo {

void TrafficSpawner::setNumberOfVehicles(int count) { numberOfVehicles = std::max(0, count); }

void TrafficSpawner::describe(TypeBuilder<TrafficSpawner>& t) {
  t.field("numberOfVehicles", &TrafficSpawner::numberOfVehicles, "vehicles");
}

}  // namespace ravo
