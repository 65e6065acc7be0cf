// AirplaneNode: one point of an aircraft's path (airplane_path.h), on its own object. The path
// fills `controlPoints` from the node positions; a node only scales and turns its own tangent.
// A node object that is destroyed takes itself out of its path's `nodes` at once.
#pragma once

#include <array>

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class AirplanePath;

class AirplaneNode : public Component {
 public:
  float tangentStrength = 1;     // scale of the node's control-point offsets
  float tangentAngleOffset = 0;  // degrees: extra turn of the tangent about the vertical axis
  // [0] incoming, [1] outgoing control point, each an offset (m) from the node's position.
  std::array<Vec3, 2> controlPoints{};
  Ref<AirplanePath> path;        // the path that owns the node

  Vec3 Position() const;         // the node object's world position
  Vec3 operator[](int i) const;  // control point i (0 or 1) in world space

  static void describe(TypeBuilder<AirplaneNode>& t);

 protected:
  void onDestroyed() override;
};

}  // namespace ravo
