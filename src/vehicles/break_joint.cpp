/*
 * Checks the object's roll every frame and, past the limit, destroys the hinge and then itself,
 * which ends the checks.
 */
#include "vehicles/break_joint.h"

#include <cmath>

#include "platform/core/world.h"
#include "platform/physics/joint_components.h"

namespace ravo {

namespace {
constexpr float kTearAngle = 40;  // deg
}

void Break_Joint::describe(TypeBuilder<Break_Joint>&) {}

void Break_Joint::onFirstFrame() { This_Transform = &object(); }

void Break_Joint::onFrame() {
  // deltaAngle takes the short way round, so an Euler z of 350 counts as 10 degrees, not 350.
  if (std::fabs(deltaAngle(This_Transform->eulerAngles().z, 0)) <= kTearAngle) return;
  if (auto* hinge = object().getComponent<HingeJoint>()) world().destroy(hinge);
  world().destroy(this);
}

}  // namespace ravo
