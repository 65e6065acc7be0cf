/*
 * Sets up Bullet's raycast vehicle from a tuning and drives it. The constructor registers the
 * vehicle as an action of the world, so each world step casts the wheel rays through
 * PlainRaycaster and applies the engine force, steering and brake that drive() set last. The
 * destructor takes the action out again, so the world must outlive the vehicle.
 */
#include "plain_vehicle.h"

#include <algorithm>
#include <cmath>

namespace ravo::bench {

namespace {

struct ClosestPast : btCollisionWorld::ClosestRayResultCallback {
  const btCollisionObject* skip;
  ClosestPast(const btVector3& from, const btVector3& to, const btCollisionObject* s)
      : ClosestRayResultCallback(from, to), skip(s) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // Objects without contact response, such as trigger volumes, must not hold a wheel up.
    if (object == skip || !object->hasContactResponse()) return false;
    return ClosestRayResultCallback::needsCollision(proxy);
  }
};

}  // namespace

void* PlainRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
  ClosestPast ray(from, to, chassis);
  world->rayTest(from, to, ray);
  // Null tells Bullet that the wheel is off the ground.
  if (!ray.hasHit()) return nullptr;
  result.m_hitPointInWorld = ray.m_hitPointWorld;
  result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
  result.m_distFraction = ray.m_closestHitFraction;
  return const_cast<btCollisionObject*>(ray.m_collisionObject);
}

PlainVehicle::PlainVehicle(btDynamicsWorld& world, btRigidBody& chassis, const VehicleTuning& t)
    : tuning(t), world_(world) {
  // A sleeping chassis would not answer the pedals, so it is kept awake.
  chassis.setActivationState(DISABLE_DEACTIVATION);
  raycaster.world = &world;
  raycaster.chassis = &chassis;
  btRaycastVehicle::btVehicleTuning base;
  vehicle = std::make_unique<btRaycastVehicle>(base, &chassis, &raycaster);
  vehicle->setCoordinateSystem(0, 1, 2);
  const btVector3 com(tuning.centerOfMass.x, tuning.centerOfMass.y, tuning.centerOfMass.z);
  // Bullet multiplies the suspension force by the chassis mass, so the tuning's stiffness is
  // divided by it first.
  const float stiffness = tuning.suspensionStiffness / tuning.mass;
  // Comes to the damping ratio times the root of the stiffness: ratio 0.5 and stiffness 25 give 2
  // * 0.5 * 10 / 4 = 2.5.
  const float damping = 2.0f * tuning.suspensionDamping * std::sqrt(4.0f * stiffness) / 4.0f;
  for (const WheelPlacement& w : tuning.wheels) {
    // The chassis frame sits at the centre of mass, while wheel positions are given from the body
    // origin.
    const btVector3 hardPoint = btVector3(w.position.x, w.position.y, w.position.z) - com;
    btWheelInfo& wheel = vehicle->addWheel(hardPoint, btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                           tuning.suspensionRestLength, tuning.wheelRadius, base, w.front);
    wheel.m_suspensionStiffness = stiffness;
    wheel.m_wheelsDampingCompression = damping;
    wheel.m_wheelsDampingRelaxation = damping;
    wheel.m_frictionSlip = tuning.frictionSlip;
    wheel.m_rollInfluence = tuning.rollInfluence;
    wheel.m_maxSuspensionTravelCm = tuning.suspensionTravel * 100.0f;
    wheel.m_maxSuspensionForce = 10.0f * tuning.mass * 9.81f;
  }
  world.addAction(vehicle.get());
}

PlainVehicle::~PlainVehicle() { world_.removeAction(vehicle.get()); }

void PlainVehicle::drive(float steerDegrees, float force, float brake, float dt) {
  // Bullet's brake is the most impulse (N·s) a wheel's rolling friction may take in a step.
  const float brakeImpulse = brake * tuning.maxBrakeTorque / tuning.wheelRadius * dt;
  for (int w = 0; w < vehicle->getNumWheels(); ++w) {
    const bool front = vehicle->getWheelInfo(w).m_bIsFrontWheel;
    vehicle->applyEngineForce(front ? 0.0f : force, w);
    vehicle->setSteeringValue(front ? steerDegrees * kDegToRad : 0.0f, w);
    vehicle->setBrake(brakeImpulse, w);
  }
}

// Falls linearly with speed, forwards or backwards, and stays level past steerReductionSpeed: with
// 30 degrees, reduction 0.5 and 20 m/s, it gives 22.5 at 10 m/s and 15 from 20 m/s on.
float PlainVehicle::steerLimit(float speed) const {
  return tuning.maxSteerDegrees *
         (1.0f - tuning.steerReduction * std::min(std::fabs(speed) / tuning.steerReductionSpeed, 1.0f));
}

float PlainVehicle::forwardSpeed() const { return vehicle->getCurrentSpeedKmHour() / 3.6f; }

}  // namespace ravo::bench
