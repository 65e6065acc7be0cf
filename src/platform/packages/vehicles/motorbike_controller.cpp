#include "platform/packages/vehicles/motorbike_controller.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "platform/core/object.h"
#include "platform/physics/physics_world_internal.h"
#include "platform/core/world.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/rigid_body.h"

namespace ravo {

// Turns the body about its own forward axis to the wanted lean at the start of each step and
// takes away its roll rate, so the bike neither topples at rest nor wobbles in a turn: an arcade
// balance that stands in for the rider.
struct MotorbikeController::LeanKeeper : btActionInterface {
  PhysicsWorld* world = nullptr;
  BodyId body;
  const MotorbikeController* bike = nullptr;  // owns the keeper

  void updateAction(btCollisionWorld*, btScalar) override {
    btRigidBody* rb = bulletBodyOf(*world, body);
    if (!rb || rb->getInvMass() == 0) return;
    const float wantedDegrees = bike->wantedLean();  // positive leans right
    btTransform t = rb->getWorldTransform();
    const btVector3 forward = t.getBasis().getColumn(2).normalized();
    const btVector3 up = t.getBasis().getColumn(1);
    btVector3 worldUp(0, 1, 0);
    worldUp = (worldUp - forward * forward.dot(worldUp)).normalized();
    // Current lean: the body's up against the world's, about forward (positive right).
    const float current = -std::atan2(forward.dot(worldUp.cross(up)), worldUp.dot(up));
    const float turn = current - wantedDegrees * kDegToRad;  // about forward, positive leans left
    t.setBasis(btMatrix3x3(btQuaternion(forward, turn)) * t.getBasis());
    rb->setWorldTransform(t);
    rb->setAngularVelocity(rb->getAngularVelocity() - forward * forward.dot(rb->getAngularVelocity()));
  }
  void debugDraw(btIDebugDraw*) override {}
};

namespace {
// Each wheel is a pair of rays this far apart, so the bike stands on a narrow base the lean
// control keeps it balanced on.
constexpr float kPairTrack = 0.14f;  // m
}  // namespace

MotorbikeController::MotorbikeController() = default;

MotorbikeController::~MotorbikeController() {
  if (keeper_ && keeper_->world) removeStepAction(*keeper_->world, keeper_.get());
}

void MotorbikeController::describe(TypeBuilder<MotorbikeController>& t) {
  t.field("mass", &MotorbikeController::mass, "kg");
  t.field("wheelBase", &MotorbikeController::wheelBase, "m");
  t.field("wheelRadius", &MotorbikeController::wheelRadius, "m");
  t.field("maxLean", &MotorbikeController::maxLean, "deg");
  describeControls(t, &MotorbikeController::controls);
}

VehicleTuning MotorbikeController::tuningFor(float bikeMass, float base, float radius) {
  VehicleTuning t = VehicleTuning::car();
  t.mass = bikeMass;
  t.centerOfMass = {0, -0.1f, 0};
  t.chassisHalfExtents = {0.2f, 0.4f, base / 2 + 0.2f};
  t.wheelRadius = radius;
  const float x = kPairTrack / 2, y = -0.2f, front = base / 2, rear = -base / 2;
  t.wheels = {{{-x, y, front}, true}, {{x, y, front}, true}, {{-x, y, rear}, false}, {{x, y, rear}, false}};
  t.suspensionStiffness = 30000.0f * bikeMass / 1200.0f;
  t.torqueCurve = {{2000, 45}, {5000, 60}, {8000, 65}, {10000, 55}};
  t.idleRpm = 1500;
  t.maxRpm = 10500;
  t.upShiftRpm = 9000;
  t.downShiftRpm = 4500;
  t.gearRatios = {2.8f, 2.0f, 1.5f, 1.2f, 1.0f};
  t.finalDrive = 3.2f;
  t.maxBrakeTorque = 400;
  t.handbrakeTorque = 600;
  t.maxSteerDegrees = 28;
  t.frontalArea = 0.7f;
  t.rollInfluence = 0.0f;  // the lean control does the rolling
  return t;
}

RigidBody* MotorbikeController::body() const { return object().getComponent<RigidBody>(); }

bool MotorbikeController::ensureVehicle() {
  RigidBody* rb = body();
  if (!rb || !rb->id().isValid() || !rb->module()) {
    vehicle_.reset();
    return false;
  }
  if (vehicle_ && builtOn_ == rb->id()) return true;
  PhysicsWorld& physics = rb->module()->physics();
  // A parked bike made dynamic this frame is still kinematic in the physics world until the
  // step's push: build on it from the next step rather than refuse it for good.
  if (physics.isKinematic(rb->id())) return false;
  rb->mass = mass;
  if (keeper_) removeStepAction(*keeper_->world, keeper_.get());
  vehicle_ = std::make_unique<WheeledVehicle>(physics, rb->id(), tuningFor(mass, wheelBase, wheelRadius), controls);
  vehicle_->setEnabled(isActiveAndEnabled());
  keeper_ = std::make_unique<LeanKeeper>();
  keeper_->world = &physics;
  keeper_->body = rb->id();
  keeper_->bike = this;
  addStepAction(physics, keeper_.get());
  builtOn_ = rb->id();
  return true;
}

void MotorbikeController::onEnabled() {
  if (vehicle_) vehicle_->setEnabled(true);
}

void MotorbikeController::onDisabled() {
  if (vehicle_) vehicle_->setEnabled(false);  // brakes to rest; the keeper stands it upright
}

void MotorbikeController::onDestroyed() {
  if (keeper_) removeStepAction(*keeper_->world, keeper_.get());
  keeper_.reset();
  vehicle_.reset();
}

float MotorbikeController::forwardSpeed() const { return vehicle_ ? vehicle_->forwardSpeed() : 0.0f; }

float MotorbikeController::lean() const {
  // Roll of the body: its up axis against the world's, about its forward axis.
  const Object& o = object();
  return signedAngle(projectOnPlane(Vec3::up(), o.forward()), o.up(), o.forward()) * -1.0f;
}

void MotorbikeController::onPhysicsStep() { ensureVehicle(); }

float MotorbikeController::wantedLean() const {
  if (!vehicle_ || !vehicle_->isEnabled()) return 0;  // parked upright
  // The lean a turn needs grows with speed; standing or straight, the bike is held upright.
  const float speedShare = std::clamp(std::fabs(forwardSpeed()) / 12.0f, 0.0f, 1.0f);
  return std::clamp(controls.steer, -1.0f, 1.0f) * maxLean * speedShare;
}

}  // namespace ravo
