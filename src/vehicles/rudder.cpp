/*
 * Sets the model's pose afresh each physics step from the angles saved at the first frame, so
 * turns do not add up.
 */
#include "vehicles/rudder.h"

#include "vehicles/boat_controller.h"

namespace ravo {

void Rudder::describe(TypeBuilder<Rudder>& t) {
  t.field("rudderRoot", &Rudder::rudderRoot).field("isSteeringWheel", &Rudder::isSteeringWheel);
}

void Rudder::onFirstFrame() {
  if (rudderRoot) defaultRudderRotation = rudderRoot->localEulerAngles();
  bc = object().getComponent<BoatController>();
}

void Rudder::onPhysicsStep() {
  if (!rudderRoot || !bc) return;
  float angle = bc->steer * 45 * bc->rudderSensivity;
  if (!isSteeringWheel) angle = -angle;
  // With a rudderSensivity of 1, full steer gives 45 and is cut to 35, reached at a steer of about
  // 0.78.
  angle = std::clamp(angle, -35.0f, 35.0f);
  rudderRoot->setLocalEulerAngles(defaultRudderRotation + Vec3{0, angle, 0});
}

}  // namespace ravo
