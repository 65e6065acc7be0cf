// PathBarrelRoll: on the B key, while its object's path (airplane_path.h) flies, the aircraft
// rolls once about its own forward axis, on top of its turn bank: RollOffset runs from 0 to 360
// degrees in 1 / `rollingSpeed` seconds, then is 0 again. B during a roll does not restart it,
// and a roll goes on to its end even if the path stops meanwhile.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class AirplanePath;

class PathBarrelRoll : public Component {
 public:
  float rollingSpeed = 0.5f;  // rolls per second

  static void describe(TypeBuilder<PathBarrelRoll>& t);

 protected:
  void onFirstFrame() override;
  void onFrame() override;

 private:
  Ref<AirplanePath> path;
  bool rolling = false;
  float t = 0;  // progress of the roll, 0..1
};

}  // namespace ravo
