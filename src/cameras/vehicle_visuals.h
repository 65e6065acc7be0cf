// VehicleVisuals: the look of a road vehicle, made from data on its template, and its moving
// parts.
//
// When created it gives `hull` (the body's MeshRenderer, slots paint, glass, trim) the body
// generated from `body` (render.h: vehicleHull), so every vehicle of the game, whatever template
// it is copied from (the player's, traffic, later kinds), and the parked cars of the city share
// one generator; every renderer of the vehicle is made to draw merged (MeshRenderer::drawsMerged),
// so many vehicles cost a few draws together. The wheels are the vehicle controller's wheel visuals (spoked rims that spin and
// steer with the physics wheels, material "Wheel": tyre and rim in one draw); the lamps stay the template's own pieces, switched by the
// vehicle's lamp manager.
//
// Every frame it turns the steering-wheel model with the steering angle of the
// VehicleController beside it: local z = -degreesOfRotation / 2 at full lock right (0 when the
// controller allows no steering), x and y kept.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/render/render.h"

namespace ravo {

class VehicleController;

class VehicleVisuals : public Component {
 public:
  Ref<Object> steeringWheel;       // the wheel model; may be empty
  float degreesOfRotation = 420;   // deg, lock to lock
  Ref<MeshRenderer> hull;          // given the generated body; may be empty
  VehicleShape body;               // the body's measures

  static void describe(TypeBuilder<VehicleVisuals>& t);

 protected:
  void onCreated() override;
  void onEnabled() override;
  void onFrame() override;

 private:
  Ref<VehicleController> m_vehicle;
  float m_turn = 0;  // deg, the last turn put on the wheel model, and its local rotation then
  Quat m_turned{0, 0, 0, 0};  // no rotation is all zeros: the first frame always turns it
};

}  // namespace ravo
