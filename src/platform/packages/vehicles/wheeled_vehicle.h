// A wheeled vehicle (car, bus, truck) driven on a PhysicsWorld body.
//
// The body (the chassis, with its colliders) belongs to the world; the vehicle adds wheels that
// stand on the ground by rays, an engine with a torque curve, an automatic gearbox, brakes, a
// handbrake on the rear wheels, speed-sensitive steering and air drag. It runs inside the
// world's step and reads its controls record there: whatever wrote the record before the step
// (an input adapter in its physics-step handler, a test between steps) acts in that step.
//
// Life cycle: create the chassis body (createChassis() makes a box one from the tuning, or build
// your own) and the controls record, construct a WheeledVehicle on both, write the record, read
// speed, rpm, gear and wheel poses after steps. Destroy the vehicle before its world and its
// record. If the chassis body is destroyed first, the vehicle just stops doing anything.
//
// Frame: x right, y up, z forward of the chassis body; wheel positions in that frame (m).
// Mass: change it with setMass (cargo), never move the body's centre of mass behind its back.
// Standing still: when braking (or disabled) below holdSpeed with the wheels on the ground, the
// vehicle is held by static friction (a hold that gives way to a push stronger than the tyres'
// grip), so it neither creeps down slopes nor jitters; a still vehicle falls asleep.
//
// Sections: tuning, controls and wheel state, WheeledVehicle.
//
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/physics/physics_world.h"

namespace ravo {

// ============================================================================ tuning

enum class DriveLayout { FrontWheels, RearWheels, AllWheels };

struct WheelPlacement {
  Vec3 position{};          // m, body frame: top of the suspension (where the ray starts)
  bool front = false;       // front wheels steer; rear wheels take the handbrake
};

struct TorquePoint {
  float rpm = 0.0f;
  float torque = 0.0f;      // N·m at full throttle
};

struct VehicleTuning {
  float mass = 1200.0f;                     // kg
  Vec3 centerOfMass{0, -0.15f, 0.1f};       // m, body frame
  Vec3 chassisHalfExtents{0.9f, 0.35f, 2.1f};  // m, the box of createChassis(), centred on the origin
  std::vector<WheelPlacement> wheels{};
  float wheelRadius = 0.33f;                // m
  float suspensionRestLength = 0.3f;        // m, ray start to wheel centre with no load
  float suspensionTravel = 0.2f;            // m, furthest compression from rest
  float suspensionStiffness = 30000.0f;     // N/m per wheel at the tuning mass (self-levelling)
  float suspensionDamping = 0.9f;           // fraction of critical damping of the bounce
  float frictionSlip = 1.2f;                // tyre grip: peak force / load
  float rollInfluence = 0.3f;               // 0..1, how much cornering force rolls the body
  std::vector<TorquePoint> torqueCurve{};   // by ascending rpm, linear between points
  float idleRpm = 900.0f;
  float maxRpm = 6800.0f;                   // no torque above
  std::vector<float> gearRatios{};          // forward gears, first gear first
  float reverseRatio = 3.3f;
  float finalDrive = 3.9f;
  float driveEfficiency = 0.9f;             // share of engine torque reaching the wheels
  float upShiftRpm = 5800.0f;
  float downShiftRpm = 2500.0f;
  float shiftTime = 0.3f;                   // s without drive while changing gear
  float maxBrakeTorque = 1150.0f;           // N·m per wheel at full brake
  float handbrakeTorque = 3000.0f;          // N·m per rear wheel
  float maxSteerDegrees = 30.0f;            // wheel angle at full lock, standing
  float steerDegreesPerSecond = 150.0f;     // how fast the wheels turn towards the input
  float steerReductionSpeed = 30.0f;        // m/s at which the lock is cut by steerReduction
  float steerReduction = 0.7f;              // 0..1 share of lock taken away at that speed
  float dragCoefficient = 0.32f;            // air drag: F = 0.5 · 1.225 · Cd · A · v²
  float frontalArea = 2.2f;                 // m²
  float rollingResistance = 0.012f;         // share of weight resisting rolling
  DriveLayout drive = DriveLayout::RearWheels;
  float holdSpeed = 0.3f;                   // m/s below which brakes hold the vehicle still
  uint32_t groundLayers = kAllLayers;       // layers the wheels stand on

  static VehicleTuning car();    // ~1200 kg hatchback, rear drive
  static VehicleTuning bus();    // ~12 t city bus
  static VehicleTuning truck();  // ~8 t box truck, six wheels
};

// A dynamic box body for the tuning's chassis, at pose (body origin = box centre).
BodyId createChassis(PhysicsWorld& world, const VehicleTuning& tuning, const Pose& pose, int layer = 0);

// ============================================================================ controls and wheel state

// A vehicle's controls record: what its driver asks for, read at every step; out-of-range
// values are clamped when read.
struct VehicleControls {
  float steer = 0.0f;      // -1 full left .. 1 full right
  float throttle = 0.0f;   // 0..1 forward, negative = reverse; against the motion it brakes
  float brake = 0.0f;      // 0..1
  float handbrake = 0.0f;  // 0..1, rear wheels
};

struct WheelState {
  bool onGround = false;
  ColliderId ground{};          // what the wheel stands on
  Vec3 contactPoint{};          // m, world
  Vec3 contactNormal{};         // world
  float compression = 0.0f;     // m the suspension is pushed in from rest
  float slip = 0.0f;            // 0 = gripping .. 1 = sliding
  bool locked = false;          // not turning (handbrake or hold)
  Pose local{};                 // wheel centre relative to the body, with steer and spin
  Pose world{};                 // the same in the world, after the last step
};

// ============================================================================ WheeledVehicle

class WheeledVehicle {
 public:
  // `controls` is the record it reads at each step; it must outlive the vehicle.
  WheeledVehicle(PhysicsWorld& world, BodyId chassis, const VehicleTuning& tuning, const VehicleControls& controls);
  ~WheeledVehicle();
  WheeledVehicle(const WheeledVehicle&) = delete;
  WheeledVehicle& operator=(const WheeledVehicle&) = delete;

  void setEnabled(bool enabled);            // disabled: controls ignored, brakes to rest and holds
  bool isEnabled() const;                   // true unless disabled
  void setMass(float mass);                 // kg, cargo on and off; keeps the vehicle's speed

  BodyId body() const;                      // the chassis body it drives
  const VehicleTuning& tuning() const;      // as given, with the mass of setMass
  float forwardSpeed() const;               // m/s along the body's forward, negative backwards
  float steeringAngle() const;              // degrees of the front wheels, positive right
  float maxSteeringAngle() const;           // degrees allowed at the current speed
  float engineRpm() const;                  // revolutions per minute, idle when stopped
  int gear() const;                         // -1 reverse, 1.. forward
  bool isHeld() const;                      // standing, held by the brakes
  std::span<const WheelState> wheels() const;  // in the tuning's order, after the last step

  // Queries that never hit the vehicle itself.
  std::optional<QueryHit> raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                  QueryFilter filter = {}) const;
  std::optional<QueryHit> sphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                     float maxDistance, QueryFilter filter = {}) const;

  struct Parts;  // Bullet objects, in the .cpp

 private:
  std::unique_ptr<Parts> m_parts;
};

}  // namespace ravo
