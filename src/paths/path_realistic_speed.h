// PathRealisticSpeed: lets its object's aircraft (airplane_path.h) lose speed when it climbs and
// gain speed when it dives, settling back to the speed of level flight. Every frame while the
// path flies: speed += (1 - r^2 - 10 mass c) dt, where r is speed over `baseSpeed` and c the
// vertical part of the unit direction of flight (+1 straight up), never below `minSpeed`. Every
// stop of the path puts the speed back to `baseSpeed`. On an object without an AirplanePath it
// logs a warning when created and switches itself off.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class AirplanePath;
struct PathOverEventArgs;

class PathRealisticSpeed : public Component {
 public:
  float mass = 1;       // weight of the climb term
  float minSpeed = 90;  // m/s: the lowest speed it sets

  static void describe(TypeBuilder<PathRealisticSpeed>& t);

 protected:
  void onCreated() override;
  void onFrame() override;
  void onDestroyed() override;

 private:
  void HandlePathOver(AirplanePath& sender, const PathOverEventArgs& e);

  float baseSpeed = 0;  // m/s: the path's speed when this was created
  Ref<AirplanePath> path;
  int listener_ = 0;
};

}  // namespace ravo
