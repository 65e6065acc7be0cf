// Rudder: turns a rudder blade or a steering-wheel model with the boat's steering. On the boat's
// object beside its BoatController; every physics step rudderRoot's local Euler angles become
// those it had at start plus a turn about y of steer x 45 x rudderSensivity degrees, clamped to
// -35..35, the other way round for a blade (it turns against the wheel).
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class BoatController;

class Rudder : public Component {
 public:
  Ref<Object> rudderRoot;      // what turns
  bool isSteeringWheel = false;

  static void describe(TypeBuilder<Rudder>& t);

 protected:
  void onFirstFrame() override;
  void onPhysicsStep() override;

 private:
  Vec3 defaultRudderRotation;  // deg, rudderRoot's local Euler angles at start
  Ref<BoatController> bc;
};

}  // namespace ravo
