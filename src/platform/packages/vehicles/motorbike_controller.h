// MotorbikeController: a two-wheeled vehicle that leans into turns and stays upright.
//
// Rides the RigidBody on its object on two narrow wheel pairs (front and rear) of the wheeled-
// vehicle model and holds the body at the lean a turn at that speed needs, falling upright when
// it rolls straight or stands. While enabled it rides on its controls record, which its input
// adapter (MotorbikeInput) writes and the physics world's step reads, the lean included; switched
// off it brakes to rest and stands upright, ignoring the controls. Boarding switches it with its
// adapter (the bike's VehicleControlUnit) and re-tags its object.
#pragma once

#include <memory>

#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/packages/vehicles/vehicle_controls.h"
#include "platform/packages/vehicles/wheeled_vehicle.h"

namespace ravo {

class RigidBody;

class MotorbikeController : public Component {
 public:
  float mass = 220;            // kg, bike and rider
  float wheelBase = 1.4f;      // m between the axles
  float wheelRadius = 0.32f;   // m
  float maxLean = 40;          // degrees at full lock and speed
  VehicleControls controls;    // written by the adapter; fields "steer", "throttle", "brake", "handbrake"

  float forwardSpeed() const;  // m/s, negative backwards
  float lean() const;          // degrees, positive leaning right
  static VehicleTuning tuningFor(float mass, float wheelBase, float wheelRadius);

  MotorbikeController();
  ~MotorbikeController() override;
  static void describe(TypeBuilder<MotorbikeController>& t);

 protected:
  void onEnabled() override;
  void onDisabled() override;
  void onPhysicsStep() override;
  void onDestroyed() override;

 private:
  RigidBody* body() const;
  bool ensureVehicle();
  float wantedLean() const;  // degrees, from the record and the speed; 0 while switched off

  struct LeanKeeper;  // holds the body at the wanted lean in every physics step, ridden or parked
  std::unique_ptr<WheeledVehicle> vehicle_;
  std::unique_ptr<LeanKeeper> keeper_;
  BodyId builtOn_;
};

}  // namespace ravo
