// VehicleController: drives the RigidBody on its object as a wheeled vehicle (car, bus, truck,
// train).
//
// The template gives the tuning ({"preset": "Bus", ...fields that differ}). Its input adapter
// writes the controls record (steer, throttle, brake, handbrake) in its physics-step handler; the
// vehicle reads the record in the physics world's step, so what was written in a step acts in
// that step whichever of the two components comes first. The game reads the speed and the
// steering angles. Switching the component off brakes the vehicle to rest and holds it there,
// ignoring the controls. Wheel objects listed in wheelVisuals follow the wheels (suspension,
// steering and spin). The body's mass may change while driving (cargo): the vehicle keeps its
// speed and the suspension carries the load.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/packages/vehicles/vehicle_controls.h"
#include "platform/packages/vehicles/wheeled_vehicle.h"
#include "platform/physics/physics_module.h"

namespace ravo {

class RigidBody;

template <>
struct RecordDescription<WheelPlacement> {
  static void describe(TypeBuilder<WheelPlacement>& t);
};
template <>
struct RecordDescription<TorquePoint> {
  static void describe(TypeBuilder<TorquePoint>& t);
};

// A vehicle's tuning in a file: a preset ("Car", "Bus", "Truck") and the fields that differ.
template <>
struct FieldCodec<VehicleTuning> {
  static const char* label() { return "vehicle tuning"; }
  static Json save(const VehicleTuning& v, SaveContext& ctx);
  static void load(VehicleTuning& v, const Json& j, LoadContext& ctx);
};

class VehicleController : public Component {
 public:
  VehicleTuning tuning = VehicleTuning::car();
  VehicleControls controls;  // written by the input adapter; fields "steer", "throttle", "brake", "handbrake"
  std::vector<Ref<Object>> wheelVisuals;  // one per wheel of the tuning, in its order

  float forwardSpeed() const;         // m/s, negative backwards
  float steeringAngle() const;        // degrees, positive right
  float maxSteeringAngle() const;     // degrees allowed at the current speed
  float engineRpm() const;
  int gear() const;                   // -1 reverse, 1.. forward, 0 before the first step
  float wheelSlip() const;            // 0 gripping .. 1 sliding, the most of any wheel on the ground
  bool driving() const { return static_cast<bool>(vehicle_); }
  // Queries that never hit this vehicle.
  std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                    RaycastFilter filter = {}) const;
  std::optional<RaycastHit> sphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                                       RaycastFilter filter = {}) const;

  static void describe(TypeBuilder<VehicleController>& t);

 protected:
  void onEnabled() override;
  void onDisabled() override;
  void onPhysicsStep() override;
  void onFrame() override;
  void onDestroyed() override;

 private:
  bool ensureVehicle();
  RigidBody* body() const;

  std::unique_ptr<WheeledVehicle> vehicle_;
  BodyId builtOn_;
  float appliedMass_ = 0;
};

}  // namespace ravo
