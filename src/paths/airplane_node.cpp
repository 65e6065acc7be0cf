/*
 * Exposes a path point's tangent settings, turns its control-point offsets into world positions on
 * request, and reports its destruction to the owning path.
 */
#include "paths/airplane_node.h"

#include "paths/airplane_path.h"
#include "platform/core/object.h"

namespace ravo {

void AirplaneNode::describe(TypeBuilder<AirplaneNode>& t) {
  t.field("tangentStrength", &AirplaneNode::tangentStrength);
  t.field("tangentAngleOffset", &AirplaneNode::tangentAngleOffset, "deg");
  t.field("path", &AirplaneNode::path);
}

Vec3 AirplaneNode::Position() const { return object().position(); }

// Every index above 0 reads the outgoing point, so no index leaves the array.
Vec3 AirplaneNode::operator[](int i) const { return controlPoints[i <= 0 ? 0 : 1] + Position(); }

void AirplaneNode::onDestroyed() {
  if (AirplanePath* owner = path.get()) owner->OnDestroyedNode(this);
}

}  // namespace ravo
