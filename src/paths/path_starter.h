// PathStarter: the Space key starts its object's path (airplane_path.h) from node 0 when the path
// is idle; while the path flies, and only when the object also carries a PathFreeFall, Space
// stops the path with the aircraft still shown, so the free fall takes it over.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class AirplanePath;

class PathStarter : public Component {
 public:
  static void describe(TypeBuilder<PathStarter>&) {}

 protected:
  void onFirstFrame() override;
  void onFrame() override;

 private:
  Ref<AirplanePath> path;
  bool hasFreeFall = false;
};

}  // namespace ravo
