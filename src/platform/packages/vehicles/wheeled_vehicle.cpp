// The wheeled vehicle on Bullet's raycast vehicle, run as a step action inside the world's step.
#include "platform/packages/vehicles/wheeled_vehicle.h"

#include <algorithm>
#include <cmath>

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "platform/core/log.h"
#include "platform/physics/physics_world_internal.h"
#include "platform/physics/ray_shapes.h"

namespace ravo {

namespace {

constexpr float kGravity = 9.81f;            // m/s², for loads and the hold's strength
constexpr float kAirDensity = 1.225f;        // kg/m³
constexpr float kRadPerSecondToRpm = 60.0f / (2.0f * kPi);
constexpr float kLockedGrip = 0.7f;          // sliding (locked) tyre grip / rolling tyre grip
constexpr float kHoldRetry = 1.0f;           // s before a hold that gave way may hold again
constexpr float kReverseSwitchSpeed = 1.0f;  // m/s under which the throttle's sign picks the gear
constexpr float kHoldSlack = 0.1f;           // m a held vehicle may be from its hold (else moved away)

float torqueAt(const std::vector<TorquePoint>& curve, float rpm) {
  if (curve.empty()) return 0.0f;
  if (rpm <= curve.front().rpm) return curve.front().torque;
  for (size_t i = 1; i < curve.size(); ++i) {
    if (rpm <= curve[i].rpm) {
      float t = inverseLerp(curve[i - 1].rpm, curve[i].rpm, rpm);
      return lerp(curve[i - 1].torque, curve[i].torque, t);
    }
  }
  return curve.back().torque;
}

VehicleControls clamped(const VehicleControls& in) {
  return {std::clamp(in.steer, -1.0f, 1.0f), std::clamp(in.throttle, -1.0f, 1.0f), clamp01(in.brake),
          clamp01(in.handbrake)};
}

bool operator==(const VehicleControls& a, const VehicleControls& b) {
  return a.steer == b.steer && a.throttle == b.throttle && a.brake == b.brake && a.handbrake == b.handbrake;
}

bool driven(DriveLayout layout, bool front) {
  return layout == DriveLayout::AllWheels || (layout == DriveLayout::FrontWheels) == front;
}

// Wheel rays through the world's queries, never hitting the vehicle's own body.
struct WheelRays : btVehicleRaycaster {
  PhysicsWorld* world = nullptr;
  BodyId chassis;
  uint32_t layers = kAllLayers;
  std::vector<WheelState>* wheels = nullptr;
  size_t next = 0;  // Bullet casts the wheels in order
  RayBundle around;  // what lies about all the wheel rays of this step

  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    RayContact contact;
    bool hit = rayPastBody(*world, around, from, to, chassis, layers, contact);
    if (next < wheels->size()) (*wheels)[next].ground = hit ? contact.collider : ColliderId{};
    ++next;
    if (!hit) return nullptr;
    result.m_hitPointInWorld = contact.point;
    result.m_hitNormalInWorld = contact.normal;
    result.m_distFraction = contact.fraction;
    return this;  // any non-null: Bullet treats every ground as static
  }
};

// What the drive train asks of the wheels this step.
struct Demand {
  int direction = 0;      // +1 forward, -1 backward, 0 no drive
  float pedal = 0.0f;     // 0..1 of full throttle
  float brake = 0.0f;     // 0..1
  float handbrake = 0.0f; // 0..1
};

}  // namespace

// ============================================================================ parts

struct WheeledVehicle::Parts : btActionInterface {
  PhysicsWorld& world;
  BodyId chassis;
  VehicleTuning tuning;
  const VehicleControls* controls;
  btRigidBody* body = nullptr;  // valid while the chassis is alive
  WheelRays rays;
  std::unique_ptr<btRaycastVehicle> vehicle;
  std::unique_ptr<btFixedConstraint> hold;
  std::vector<WheelState> wheels;
  std::vector<float> spin;          // rad, each wheel's turn for its visual
  std::vector<float> lastRotation;  // rad, Bullet's turn at the last step
  VehicleControls lastControls;
  bool enabled = true;
  float steerDegrees = 0.0f;
  float rpm = 0.0f;
  int gear = 1;
  float shiftTimer = 0.0f;  // s left without drive
  float holdRetry = 0.0f;   // s left before holding again
  int drivenCount = 0;
  bool posesStale = true;

  Parts(PhysicsWorld& w, BodyId c, const VehicleTuning& t, const VehicleControls* input)
      : world(w), chassis(c), tuning(t), controls(input) {}

  void updateAction(btCollisionWorld*, btScalar dt) override;
  void debugDraw(btIDebugDraw*) override {}

  void build();
  float speed() const { return body->getLinearVelocity().dot(body->getWorldTransform().getBasis().getColumn(2)); }
  float steerLimit(float forwardSpeed) const;
  Demand demandFrom(const VehicleControls& in, float forwardSpeed);
  float driveForce(const Demand& demand, float forwardSpeed, float dt);
  void updateHold(const Demand& demand, float forwardSpeed, float dt);
  void setHold(bool on, float dt);
  void applyWheels(const Demand& demand, float force, float dt);
  void applyResistance(float dt);
  void readWheels();
  void gatherGround();  // the broadphase's candidates for this step's wheel rays
  void placeWheels();  // wheel poses, worked out only when someone asks
  int wheelsOnGround() const;
};

void WheeledVehicle::Parts::build() {
  world.setMass(chassis, tuning.mass);
  world.setCenterOfMass(chassis, tuning.centerOfMass);
  body = bulletBodyOf(world, chassis);
  rays.world = &world;
  rays.chassis = chassis;
  rays.layers = tuning.groundLayers;
  rays.wheels = &wheels;

  btRaycastVehicle::btVehicleTuning base;
  vehicle = std::make_unique<btRaycastVehicle>(base, body, &rays);
  vehicle->setCoordinateSystem(0, 1, 2);  // right x, up y, forward z
  float count = static_cast<float>(std::max<size_t>(tuning.wheels.size(), 1));
  // Bullet's suspension works per kilogram of chassis: force = mass (k x + c v).
  float stiffness = tuning.suspensionStiffness / tuning.mass;
  float bounce = std::sqrt(count * stiffness);  // rad/s, the body's bounce on all its springs
  float damping = 2.0f * tuning.suspensionDamping * bounce / count;
  for (const WheelPlacement& placement : tuning.wheels) {
    drivenCount += driven(tuning.drive, placement.front) ? 1 : 0;
    btVector3 hardPoint = toBullet(placement.position - tuning.centerOfMass);
    btWheelInfo& wheel = vehicle->addWheel(hardPoint, btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                           tuning.suspensionRestLength, tuning.wheelRadius, base, placement.front);
    wheel.m_suspensionStiffness = stiffness;
    wheel.m_wheelsDampingCompression = damping;
    wheel.m_wheelsDampingRelaxation = damping;
    wheel.m_frictionSlip = tuning.frictionSlip;
    wheel.m_rollInfluence = tuning.rollInfluence;
    wheel.m_maxSuspensionTravelCm = tuning.suspensionTravel * 100.0f;
    // Far above any load, so a hard landing never lets the wheels sink into the ground.
    wheel.m_maxSuspensionForce = 10.0f * tuning.mass * kGravity;
    // Bullet leaves these unset until the first step's suspension pass, yet its friction pass
    // and ours may read them before then: start them at rest.
    wheel.m_wheelsSuspensionForce = 0.0f;
    wheel.m_skidInfo = 1.0f;
    wheel.m_clippedInvContactDotSuspension = 1.0f;
    wheel.m_suspensionRelativeVelocity = 0.0f;
    wheel.m_raycastInfo.m_isInContact = false;
    wheel.m_raycastInfo.m_groundObject = nullptr;
    wheel.m_raycastInfo.m_contactPointWS.setZero();
    wheel.m_raycastInfo.m_contactNormalWS.setValue(0, 1, 0);
    wheel.m_raycastInfo.m_hardPointWS.setZero();
    wheel.m_raycastInfo.m_wheelDirectionWS.setValue(0, -1, 0);
    wheel.m_raycastInfo.m_wheelAxleWS.setValue(-1, 0, 0);
  }
  vehicle->resetSuspension();
  wheels.assign(tuning.wheels.size(), {});
  spin.assign(tuning.wheels.size(), 0.0f);
  lastRotation.assign(tuning.wheels.size(), 0.0f);
  rpm = tuning.idleRpm;
  addStepAction(world, this);
}

float WheeledVehicle::Parts::steerLimit(float forwardSpeed) const {
  float share = std::clamp(std::fabs(forwardSpeed) / tuning.steerReductionSpeed, 0.0f, 1.0f);
  return tuning.maxSteerDegrees * (1.0f - tuning.steerReduction * share);
}

Demand WheeledVehicle::Parts::demandFrom(const VehicleControls& in, float forwardSpeed) {
  Demand demand{0, 0.0f, in.brake, in.handbrake};
  if (in.throttle == 0.0f) return demand;
  int wanted = in.throttle > 0.0f ? 1 : -1;
  // Throttle against the motion brakes first; the gear follows once nearly stopped.
  if (forwardSpeed * static_cast<float>(wanted) < -kReverseSwitchSpeed) {
    demand.brake = std::max(demand.brake, std::fabs(in.throttle));
    return demand;
  }
  demand.direction = wanted;
  demand.pedal = std::fabs(in.throttle);
  return demand;
}

float WheeledVehicle::Parts::driveForce(const Demand& demand, float forwardSpeed, float dt) {
  int gears = static_cast<int>(tuning.gearRatios.size());
  if (gears == 0) return 0.0f;
  if (demand.direction < 0) gear = -1;
  if (demand.direction > 0 && gear < 0) gear = 1;
  shiftTimer = std::max(0.0f, shiftTimer - dt);
  auto ratio = [&] { return gear < 0 ? tuning.reverseRatio : tuning.gearRatios[static_cast<size_t>(gear - 1)]; };
  float wheelTurn = std::fabs(forwardSpeed) / tuning.wheelRadius;  // rad/s
  rpm = std::max(tuning.idleRpm, wheelTurn * ratio() * tuning.finalDrive * kRadPerSecondToRpm);
  if (gear > 0 && shiftTimer == 0.0f) {
    int change = rpm > tuning.upShiftRpm && gear < gears ? 1 : (rpm < tuning.downShiftRpm && gear > 1 ? -1 : 0);
    if (change != 0) {
      gear += change;
      shiftTimer = tuning.shiftTime;
    }
  }
  if (demand.direction == 0 || shiftTimer > 0.0f || rpm > tuning.maxRpm) return 0.0f;
  float torque = torqueAt(tuning.torqueCurve, rpm) * demand.pedal;
  return static_cast<float>(demand.direction) * torque * ratio() * tuning.finalDrive * tuning.driveEfficiency /
         tuning.wheelRadius;
}

int WheeledVehicle::Parts::wheelsOnGround() const {
  return static_cast<int>(std::count_if(wheels.begin(), wheels.end(), [](const WheelState& w) { return w.onGround; }));
}

void WheeledVehicle::Parts::setHold(bool on, float dt) {
  if (on == (hold != nullptr)) return;
  btDiscreteDynamicsWorld& bullet = bulletWorldOf(world);
  if (!on) {
    bullet.removeConstraint(hold.get());
    hold.reset();
    body->activate(true);
    return;
  }
  // Stop dead and stay: the hold is the tyres' static friction, so it gives way to a push
  // stronger than their grip (a collision), not to gravity on any drivable slope.
  body->setLinearVelocity(btVector3(0, 0, 0));
  body->setAngularVelocity(btVector3(0, 0, 0));
  hold = std::make_unique<btFixedConstraint>(*body, btTypedConstraint::getFixedBody(), btTransform::getIdentity(),
                                             body->getWorldTransform());
  float mass = body->getInvMass() > 0.0f ? 1.0f / body->getInvMass() : tuning.mass;
  hold->setBreakingImpulseThreshold(tuning.frictionSlip * mass * kGravity * dt);
  bullet.addConstraint(hold.get(), true);
}

void WheeledVehicle::Parts::updateHold(const Demand& demand, float forwardSpeed, float dt) {
  holdRetry = std::max(0.0f, holdRetry - dt);
  if (hold && !hold->isEnabled()) {  // pushed harder than the tyres hold
    setHold(false, dt);
    holdRetry = kHoldRetry;
  }
  // Teleported (setPose) while held: hold it where it is now, not where it was.
  if (hold && hold->getFrameOffsetB().getOrigin().distance2(body->getCenterOfMassPosition()) > kHoldSlack * kHoldSlack) {
    setHold(false, dt);
  }
  bool braking = demand.brake > 0.05f || demand.handbrake > 0.05f;
  bool standing = 2 * wheelsOnGround() >= static_cast<int>(wheels.size()) && !wheels.empty();
  if (hold && (!braking || demand.direction != 0 || !standing)) setHold(false, dt);
  if (!hold && braking && demand.direction == 0 && standing && holdRetry == 0.0f &&
      std::fabs(forwardSpeed) < tuning.holdSpeed) {
    setHold(true, dt);
  }
}

void WheeledVehicle::Parts::applyWheels(const Demand& demand, float force, float dt) {
  float perWheel = drivenCount > 0 ? force / static_cast<float>(drivenCount) : 0.0f;
  float steerRadians = steerDegrees * kDegToRad;
  for (int i = 0; i < vehicle->getNumWheels(); ++i) {
    const WheelPlacement& placement = tuning.wheels[static_cast<size_t>(i)];
    btWheelInfo& wheel = vehicle->getWheelInfo(i);
    float handbrake = placement.front ? 0.0f : demand.handbrake;
    float brakeTorque = demand.brake * tuning.maxBrakeTorque + handbrake * tuning.handbrakeTorque;
    bool locked = hold != nullptr || handbrake > 0.5f;
    wheels[static_cast<size_t>(i)].locked = locked;
    wheel.m_frictionSlip = tuning.frictionSlip * (handbrake > 0.5f ? kLockedGrip : 1.0f);
    // Bullet applies the brake as an impulse cap; a braked tyre can never pull more than its grip.
    float grip = wheel.m_frictionSlip * wheel.m_wheelsSuspensionForce * dt;
    wheel.m_brake = std::min(brakeTorque / tuning.wheelRadius * dt, grip);
    bool drives = brakeTorque == 0.0f && driven(tuning.drive, placement.front);
    wheel.m_engineForce = drives ? perWheel : 0.0f;  // Bullet ignores the brake while driving
    wheel.m_steering = placement.front ? steerRadians : 0.0f;
  }
}

void WheeledVehicle::Parts::applyResistance(float dt) {
  btVector3 velocity = body->getLinearVelocity();
  float speedNow = velocity.length();
  if (speedNow < 1e-4f) return;
  float drag = 0.5f * kAirDensity * tuning.dragCoefficient * tuning.frontalArea * speedNow * speedNow;
  // Rolling resistance fades out below 1 m/s so it never pushes a stopped vehicle back.
  float mass = 1.0f / body->getInvMass();
  float rolling = wheelsOnGround() > 0 ? tuning.rollingResistance * mass * kGravity * std::min(1.0f, speedNow) : 0.0f;
  float impulse = std::min((drag + rolling) * dt, mass * speedNow);
  body->applyCentralImpulse(velocity * (-impulse / speedNow));
}

void WheeledVehicle::Parts::gatherGround() {
  // Each wheel's ray as Bullet casts it: from its hard point along its suspension, rest length
  // plus radius; a little slack, though a ray outside the box is still cast in full.
  const btTransform& pose = body->getCenterOfMassTransform();
  const btVector3 slack(0.05f, 0.05f, 0.05f);
  btVector3 low(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
  btVector3 high = -low;
  for (int i = 0; i < vehicle->getNumWheels(); ++i) {
    const btWheelInfo& wheel = vehicle->getWheelInfo(i);
    btVector3 from = pose * wheel.m_chassisConnectionPointCS;
    btVector3 to = from + pose.getBasis() * wheel.m_wheelDirectionCS *
                              (wheel.getSuspensionRestLength() + wheel.m_wheelsRadius);
    low.setMin(from);
    low.setMin(to);
    high.setMax(from);
    high.setMax(to);
  }
  rays.around.gather(bulletWorldOf(world), low - slack, high + slack);
}

void WheeledVehicle::Parts::readWheels() {
  for (int i = 0; i < vehicle->getNumWheels(); ++i) {
    const btWheelInfo& wheel = vehicle->getWheelInfo(i);
    WheelState& state = wheels[static_cast<size_t>(i)];
    state.onGround = wheel.m_raycastInfo.m_isInContact;
    state.contactPoint = state.onGround ? fromBullet(wheel.m_raycastInfo.m_contactPointWS) : Vec3{};
    state.contactNormal = state.onGround ? fromBullet(wheel.m_raycastInfo.m_contactNormalWS) : Vec3{};
    state.compression = tuning.suspensionRestLength - wheel.m_raycastInfo.m_suspensionLength;
    state.slip = state.onGround ? 1.0f - std::clamp(wheel.m_skidInfo, 0.0f, 1.0f) : 0.0f;
    float turned = wheel.m_rotation - lastRotation[static_cast<size_t>(i)];
    lastRotation[static_cast<size_t>(i)] = wheel.m_rotation;
    float& angle = spin[static_cast<size_t>(i)];
    if (!state.locked) angle += turned;
    // Kept in -pi..pi; remainder() is bounded where repeated subtraction of 2 pi would never end
    // for a huge or non-finite angle.
    angle = std::isfinite(angle) ? std::remainder(angle, 2.0f * kPi) : 0.0f;
  }
  posesStale = true;
}

void WheeledVehicle::Parts::placeWheels() {
  if (!posesStale || !vehicle || !world.isAlive(chassis)) return;
  posesStale = false;
  Pose bodyPose = world.pose(chassis);
  for (int i = 0; i < vehicle->getNumWheels(); ++i) {
    WheelState& state = wheels[static_cast<size_t>(i)];
    const WheelPlacement& placement = tuning.wheels[static_cast<size_t>(i)];
    float steer = placement.front ? steerDegrees : 0.0f;
    float length = vehicle->getWheelInfo(i).m_raycastInfo.m_suspensionLength;
    state.local.position = placement.position - Vec3::up() * length;
    state.local.rotation = Quat::fromAxisAngle(Vec3::up(), steer) *
                           Quat::fromAxisAngle(Vec3::right(), spin[static_cast<size_t>(i)] * kRadToDeg);
    state.world.position = bodyPose.position + bodyPose.rotation.rotate(state.local.position);
    state.world.rotation = bodyPose.rotation * state.local.rotation;
  }
}

void WheeledVehicle::Parts::updateAction(btCollisionWorld*, btScalar dt) {
  if (!vehicle || !world.isAlive(chassis)) {
    hold.reset();  // the world let go of it with the body
    return;
  }
  if (body->getInvMass() == 0.0f) return;  // made kinematic: moved by its owner, not by wheels
  VehicleControls in = enabled ? clamped(*controls) : VehicleControls{0.0f, 0.0f, 1.0f, 1.0f};
  bool changed = !(in == lastControls);
  lastControls = in;
  if (body->getActivationState() == ISLAND_SLEEPING) {
    if (!changed) return;  // asleep and nothing asked: no rays, no motion
    body->activate(true);
  }
  float forwardSpeed = speed();
  float limit = steerLimit(forwardSpeed);
  steerDegrees = moveTowards(steerDegrees, in.steer * limit, tuning.steerDegreesPerSecond * dt);
  steerDegrees = std::clamp(steerDegrees, -limit, limit);
  Demand demand = demandFrom(in, forwardSpeed);
  float force = driveForce(demand, forwardSpeed, dt);
  updateHold(demand, forwardSpeed, dt);
  applyWheels(demand, force, dt);
  rays.next = 0;
  gatherGround();
  vehicle->updateVehicle(dt);
  if (!hold) applyResistance(dt);
  readWheels();
}

// ============================================================================ WheeledVehicle

WheeledVehicle::WheeledVehicle(PhysicsWorld& world, BodyId chassis, const VehicleTuning& tuning,
                               const VehicleControls& controls)
    : m_parts(std::make_unique<Parts>(world, chassis, tuning, &controls)) {
  if (!world.isAlive(chassis) || world.isKinematic(chassis) || tuning.wheels.empty() || !(tuning.mass > 0.0f)) {
    logError("vehicle: needs a live dynamic chassis body, wheels and a positive mass; it will not drive");
    return;
  }
  m_parts->build();
}

WheeledVehicle::~WheeledVehicle() {
  Parts& p = *m_parts;
  if (!p.vehicle) return;
  removeStepAction(p.world, m_parts.get());
  if (p.hold && p.world.isAlive(p.chassis)) bulletWorldOf(p.world).removeConstraint(p.hold.get());
}

void WheeledVehicle::setEnabled(bool enabled) { m_parts->enabled = enabled; }
bool WheeledVehicle::isEnabled() const { return m_parts->enabled; }

void WheeledVehicle::setMass(float mass) {
  if (!(mass > 0.0f)) return;
  m_parts->tuning.mass = mass;
  m_parts->world.setMass(m_parts->chassis, mass);
}

BodyId WheeledVehicle::body() const { return m_parts->chassis; }
const VehicleTuning& WheeledVehicle::tuning() const { return m_parts->tuning; }

float WheeledVehicle::forwardSpeed() const {
  const Parts& p = *m_parts;
  return p.vehicle && p.world.isAlive(p.chassis) ? p.speed() : 0.0f;
}

float WheeledVehicle::steeringAngle() const { return m_parts->steerDegrees; }
float WheeledVehicle::maxSteeringAngle() const { return m_parts->steerLimit(forwardSpeed()); }
float WheeledVehicle::engineRpm() const { return m_parts->rpm; }
int WheeledVehicle::gear() const { return m_parts->gear; }
bool WheeledVehicle::isHeld() const { return m_parts->hold != nullptr; }
std::span<const WheelState> WheeledVehicle::wheels() const {
  m_parts->placeWheels();
  return m_parts->wheels;
}

namespace {

// The caller's filter with the vehicle's body added to its ignore list (storage for the call).
QueryFilter withoutBody(QueryFilter filter, BodyId body, std::vector<BodyId>& storage) {
  storage.assign(filter.ignoreBodies.begin(), filter.ignoreBodies.end());
  storage.push_back(body);
  filter.ignoreBodies = storage;
  return filter;
}

}  // namespace

std::optional<QueryHit> WheeledVehicle::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                QueryFilter filter) const {
  std::vector<BodyId> ignored;
  return m_parts->world.raycast(origin, direction, maxDistance, withoutBody(filter, m_parts->chassis, ignored));
}

std::optional<QueryHit> WheeledVehicle::sphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                                   float maxDistance, QueryFilter filter) const {
  std::vector<BodyId> ignored;
  return m_parts->world.sphereCast(origin, radius, direction, maxDistance,
                                   withoutBody(filter, m_parts->chassis, ignored));
}

// ============================================================================ chassis and presets

BodyId createChassis(PhysicsWorld& world, const VehicleTuning& tuning, const Pose& pose, int layer) {
  BodySettings body;
  body.pose = pose;
  body.mass = tuning.mass;
  body.centerOfMass = tuning.centerOfMass;
  body.angularDrag = 0.05f;
  body.sleepSpeed = 0.05f;
  body.sleepTurnRate = 0.05f;
  BodyId id = world.createBody(body);
  ColliderSettings box;
  box.body = id;
  box.halfExtents = tuning.chassisHalfExtents;
  box.friction = 0.4f;
  box.layer = layer;
  world.createCollider(box);
  return id;
}

namespace {

// Four wheels: track (m) between left and right, front and rear axle positions (m, z).
std::vector<WheelPlacement> fourWheels(float track, float height, float frontZ, float rearZ) {
  float x = track / 2;
  return {{{-x, height, frontZ}, true}, {{x, height, frontZ}, true}, {{-x, height, rearZ}, false},
          {{x, height, rearZ}, false}};
}

}  // namespace

VehicleTuning VehicleTuning::car() {
  VehicleTuning t;  // the defaults are the car's
  t.wheels = fourWheels(1.56f, -0.1f, 1.3f, -1.4f);
  t.torqueCurve = {{1000, 130}, {2000, 165}, {3500, 190}, {5000, 182}, {6000, 165}, {6800, 140}};
  t.gearRatios = {3.4f, 2.1f, 1.45f, 1.1f, 0.87f};
  return t;
}

VehicleTuning VehicleTuning::bus() {
  VehicleTuning t;
  t.mass = 12000.0f;
  t.centerOfMass = {0, -0.7f, 0};
  t.chassisHalfExtents = {1.25f, 1.4f, 6.0f};
  t.wheels = fourWheels(2.1f, -1.1f, 4.0f, -2.2f);
  t.wheelRadius = 0.5f;
  t.suspensionRestLength = 0.35f;
  t.suspensionStiffness = 300000.0f;
  t.frictionSlip = 0.9f;
  t.rollInfluence = 0.1f;
  t.torqueCurve = {{800, 700}, {1200, 950}, {1600, 950}, {2000, 850}, {2400, 700}};
  t.idleRpm = 600.0f;
  t.maxRpm = 2500.0f;
  t.gearRatios = {4.0f, 2.4f, 1.6f, 1.15f, 0.85f};
  t.reverseRatio = 4.5f;
  t.finalDrive = 4.6f;
  t.upShiftRpm = 2200.0f;
  t.downShiftRpm = 1100.0f;
  t.shiftTime = 0.5f;
  t.maxBrakeTorque = 7000.0f;
  t.handbrakeTorque = 9000.0f;
  t.maxSteerDegrees = 40.0f;
  t.steerDegreesPerSecond = 90.0f;
  t.steerReductionSpeed = 20.0f;
  t.steerReduction = 0.6f;
  t.dragCoefficient = 0.65f;
  t.frontalArea = 8.5f;
  t.rollingResistance = 0.008f;
  return t;
}

VehicleTuning VehicleTuning::truck() {
  VehicleTuning t = bus();
  t.mass = 8000.0f;
  t.centerOfMass = {0, -0.6f, 0.4f};
  t.chassisHalfExtents = {1.2f, 1.3f, 4.0f};
  t.wheels = fourWheels(2.0f, -1.0f, 2.6f, -1.6f);
  t.wheels.push_back({{-1.0f, -1.0f, -2.9f}, false});
  t.wheels.push_back({{1.0f, -1.0f, -2.9f}, false});
  t.suspensionStiffness = 140000.0f;
  t.torqueCurve = {{800, 600}, {1300, 800}, {1800, 780}, {2200, 650}, {2500, 550}};
  t.maxRpm = 2600.0f;
  t.gearRatios = {4.5f, 2.8f, 1.8f, 1.3f, 1.0f, 0.8f};
  t.finalDrive = 4.1f;
  t.maxBrakeTorque = 3800.0f;
  t.handbrakeTorque = 6000.0f;
  t.maxSteerDegrees = 38.0f;
  t.frontalArea = 7.5f;
  return t;
}

}  // namespace ravo
