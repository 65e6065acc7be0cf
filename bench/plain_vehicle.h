// Bullet's raycast vehicle set up by hand from one of our vehicle tunings, the way a plain Bullet
// user would: for the benchmarks that put our world next to Bullet alone.
#pragma once

#include <memory>

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "platform/packages/vehicles/wheeled_vehicle.h"

namespace ravo::bench {

// Bullet's default vehicle raycaster hits the chassis the rays start in; a plain Bullet user has
// to skip it the same way our world does.
struct PlainRaycaster : btVehicleRaycaster {
  btDynamicsWorld* world = nullptr;
  const btCollisionObject* chassis = nullptr;
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;
};

// A raycast vehicle on `chassis` (whose transform is its centre-of-mass frame, the tuning's
// centerOfMass from the body origin), added to `world` as an action. Its wheels get the tuning's
// placement, springs, dampers, grip and roll influence, as our vehicle sets them.
struct PlainVehicle {
  PlainRaycaster raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
  VehicleTuning tuning;

  PlainVehicle(btDynamicsWorld& world, btRigidBody& chassis, const VehicleTuning& tuning);
  ~PlainVehicle();
  PlainVehicle(const PlainVehicle&) = delete;
  PlainVehicle& operator=(const PlainVehicle&) = delete;

  // Front wheels at `steerDegrees` (as our vehicle's steeringAngle), `force` N on each rear wheel;
  // `brake` 0..1 of the tuning's brake torque on every wheel over a step of `dt` s.
  void drive(float steerDegrees, float force, float brake = 0, float dt = 0.02f);
  float steerLimit(float speed) const;  // degrees our vehicle allows at `speed` m/s
  float forwardSpeed() const;           // m/s

 private:
  btDynamicsWorld& world_;
};

}  // namespace ravo::bench
