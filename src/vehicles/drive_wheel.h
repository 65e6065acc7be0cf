// Drive_Wheel: a wheel with its own rigid body, turned by torque about its local x axis.
//
// At start the body's spin is limited to 50 rad/s and the object moves to physics layer 8, which
// collides with itself but not with layer 0. Each frame the "Vertical" axis sets the wanted
// torque (up: a share of Max_Torque when Drive_Flag is set) or the drag (down: Brake_Drag times
// the push; released: Idle_Drag); the torque rises at Accelerate_Rate per second and drops at
// once. Each physics step the torque is applied; the spin limit is enforced before the step, so
// one step's gain may show on top of it (the physics world has no limit of its own).
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class RigidBody;

class Drive_Wheel : public Component {
 public:
  bool Drive_Flag = true;        // the wheel may be driven
  float Max_Torque = 800;        // N*m
  float Accelerate_Rate = 200;   // N*m per second
  float Brake_Drag = 5;          // angular drag per unit of braking push
  float Idle_Drag = 0.1f;        // angular drag while released

  static void describe(TypeBuilder<Drive_Wheel>& t);

 protected:
  void onFirstFrame() override;
  void onFrame() override;
  void onPhysicsStep() override;

 private:
  Ref<RigidBody> This_RigidBody;
  float Target_Torque = 0;       // N*m
  float Current_Torque = 0;      // N*m
};

}  // namespace ravo
