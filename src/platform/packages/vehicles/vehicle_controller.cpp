/*
 * Connects a rigid body to a simulated wheeled vehicle and reads the results back for display. The
 * vehicle is built lazily: each physics step makes sure one exists for the body's current id, then
 * passes on a changed mass. Until that succeeds, the readouts return zero or a fallback. Frames
 * only place the wheel objects from the simulated poses. Tuning is saved and loaded through one
 * shared field table, with an optional preset applied beneath the individual fields.
 */
#include "platform/packages/vehicles/vehicle_controller.h"

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/rigid_body.h"

namespace ravo {

namespace {

// Built on the first call and then shared by save and load, so a tuning field without a line here
// takes part in neither.
const TypeInfo& tuningFields() {
  // The tuning's own fields, listed once (the codec adds the preset on top).
  static TypeInfo info = [] {
    TypeInfo i;
    i.name = "VehicleTuning";
    i.kind = TypeKind::Record;
    TypeBuilder<VehicleTuning> t(i);
    t.field("mass", &VehicleTuning::mass, "kg");
    t.field("centerOfMass", &VehicleTuning::centerOfMass, "m");
    t.field("chassisHalfExtents", &VehicleTuning::chassisHalfExtents, "m");
    t.field("wheels", &VehicleTuning::wheels);
    t.field("wheelRadius", &VehicleTuning::wheelRadius, "m");
    t.field("suspensionRestLength", &VehicleTuning::suspensionRestLength, "m");
    t.field("suspensionTravel", &VehicleTuning::suspensionTravel, "m");
    t.field("suspensionStiffness", &VehicleTuning::suspensionStiffness, "N/m");
    t.field("suspensionDamping", &VehicleTuning::suspensionDamping);
    t.field("frictionSlip", &VehicleTuning::frictionSlip);
    t.field("rollInfluence", &VehicleTuning::rollInfluence);
    t.field("torqueCurve", &VehicleTuning::torqueCurve);
    t.field("idleRpm", &VehicleTuning::idleRpm, "rpm");
    t.field("maxRpm", &VehicleTuning::maxRpm, "rpm");
    t.field("gearRatios", &VehicleTuning::gearRatios);
    t.field("reverseRatio", &VehicleTuning::reverseRatio);
    t.field("finalDrive", &VehicleTuning::finalDrive);
    t.field("driveEfficiency", &VehicleTuning::driveEfficiency);
    t.field("upShiftRpm", &VehicleTuning::upShiftRpm, "rpm");
    t.field("downShiftRpm", &VehicleTuning::downShiftRpm, "rpm");
    t.field("shiftTime", &VehicleTuning::shiftTime, "s");
    t.field("maxBrakeTorque", &VehicleTuning::maxBrakeTorque, "N*m");
    t.field("handbrakeTorque", &VehicleTuning::handbrakeTorque, "N*m");
    t.field("maxSteerDegrees", &VehicleTuning::maxSteerDegrees, "deg");
    t.field("steerDegreesPerSecond", &VehicleTuning::steerDegreesPerSecond, "deg/s");
    t.field("steerReductionSpeed", &VehicleTuning::steerReductionSpeed, "m/s");
    t.field("steerReduction", &VehicleTuning::steerReduction);
    t.field("dragCoefficient", &VehicleTuning::dragCoefficient);
    t.field("frontalArea", &VehicleTuning::frontalArea, "m2");
    t.field("rollingResistance", &VehicleTuning::rollingResistance);
    t.field("drive", &VehicleTuning::drive);
    t.field("holdSpeed", &VehicleTuning::holdSpeed, "m/s");
    return i;
  }();
  return info;
}

}  // namespace

void RecordDescription<WheelPlacement>::describe(TypeBuilder<WheelPlacement>& t) {
  t.field("position", &WheelPlacement::position, "m");
  t.field("front", &WheelPlacement::front);
}

void RecordDescription<TorquePoint>::describe(TypeBuilder<TorquePoint>& t) {
  t.field("rpm", &TorquePoint::rpm, "rpm");
  t.field("torque", &TorquePoint::torque, "N*m");
}

// Only the table's fields are written; which preset the values came from is not kept.
Json FieldCodec<VehicleTuning>::save(const VehicleTuning& v, SaveContext& ctx) { return tuningFields().saveFields(&v, ctx); }

void FieldCodec<VehicleTuning>::load(VehicleTuning& v, const Json& j, LoadContext& ctx) {
  if (!j.is_object()) detail::throwWrongType(j, "{\"preset\": \"Car\"|\"Bus\"|\"Truck\", fields...}");
  // The preset replaces the whole value before the fields are read, so fields beside it win:
  // {"preset": "Bus", "mass": 9000} is a bus with a mass of 9000. Without a preset, nothing in v
  // is changed before the field loading.
  if (j.contains("preset")) {
    const Json& p = j["preset"];
    if (p == "Car") v = VehicleTuning::car();
    else if (p == "Bus") v = VehicleTuning::bus();
    else if (p == "Truck") v = VehicleTuning::truck();
    else throw FieldError("preset: " + jsonExcerpt(p) + " is not Car, Bus or Truck");
  }
  // The key is removed from a copy because the field table has no entry for it.
  Json rest = j;
  rest.erase("preset");
  detail::loadRecordFields(tuningFields(), &v, rest, ctx);
}

void VehicleController::describe(TypeBuilder<VehicleController>& t) {
  t.field("tuning", &VehicleController::tuning);
  describeControls(t, &VehicleController::controls);
  t.field("wheelVisuals", &VehicleController::wheelVisuals);
}

RigidBody* VehicleController::body() const { return object().getComponent<RigidBody>(); }

// Returns true only when a vehicle exists for the body's current id, so callers may use vehicle_
// without a further check after it.
bool VehicleController::ensureVehicle() {
  RigidBody* rb = body();
  if (!rb || !rb->id().isValid() || !rb->module()) {
    vehicle_.reset();  // its body is gone: nothing to drive
    return false;
  }
  // A different id means the old vehicle belongs to another physics body, so a new one is built
  // below.
  if (vehicle_ && builtOn_ == rb->id()) return true;
  // A parked body made dynamic this frame is still kinematic in the physics world until the
  // step's push: build on it from the next step rather than refuse it for good.
  if (rb->module()->physics().isKinematic(rb->id())) return false;
  // Works on a copy, so the component's own tuning keeps its mass: with 1200 there and 1500 on the
  // body, the vehicle gets 1500 and the field still says 1200.
  VehicleTuning t = tuning;
  t.mass = rb->mass;  // the body's mass is what the game changes (cargo)
  vehicle_ = std::make_unique<WheeledVehicle>(rb->module()->physics(), rb->id(), t, controls);
  // onEnabled and onDisabled skip a missing vehicle, so a new one must be given the current state
  // here.
  vehicle_->setEnabled(isActiveAndEnabled());
  builtOn_ = rb->id();
  appliedMass_ = rb->mass;
  return true;
}

void VehicleController::onEnabled() {
  if (vehicle_) vehicle_->setEnabled(true);
}

void VehicleController::onDisabled() {
  if (vehicle_) vehicle_->setEnabled(false);  // brakes to rest and holds
}

void VehicleController::onDestroyed() { vehicle_.reset(); }

void VehicleController::onPhysicsStep() {
  if (!ensureVehicle()) return;
  // Compares with the mass last handed over, so setMass runs only on a change. Zero or negative
  // masses are ignored and the previous one stays in force.
  if (RigidBody* rb = body(); rb->mass != appliedMass_ && rb->mass > 0) vehicle_->setMass(appliedMass_ = rb->mass);
}

void VehicleController::onFrame() {
  if (!vehicle_) return;
  const auto wheels = vehicle_->wheels();
  // Visuals and wheels are paired by index, so wheelVisuals must follow the order of the tuning's
  // wheels; surplus entries on either side are left alone.
  for (size_t i = 0; i < wheelVisuals.size() && i < wheels.size(); ++i) {
    Object* w = wheelVisuals[i].get();
    if (!w) continue;
    // Wheel poses are relative to the body, which is this object.
    const Pose& local = wheels[i].local;
    // The body's rotation goes on the left, so the wheel's local steer and spin are applied within
    // the body's frame.
    w->setPositionAndRotation(object().transformPoint(local.position), object().rotation() * local.rotation);
  }
}

float VehicleController::forwardSpeed() const { return vehicle_ ? vehicle_->forwardSpeed() : 0.0f; }
float VehicleController::steeringAngle() const { return vehicle_ ? vehicle_->steeringAngle() : 0.0f; }
// Before a vehicle exists this falls back to the tuning's lock rather than 0, unlike the
// neighbouring readouts.
float VehicleController::maxSteeringAngle() const {
  return vehicle_ ? vehicle_->maxSteeringAngle() : tuning.maxSteerDegrees;
}
float VehicleController::engineRpm() const { return vehicle_ ? vehicle_->engineRpm() : 0.0f; }
int VehicleController::gear() const { return vehicle_ ? vehicle_->gear() : 0; }

// The largest slip among wheels touching the ground, so a wheel spinning in the air adds nothing:
// 0.3 and 0.5 grounded with 0.9 airborne gives 0.5. With no vehicle or no contact it is 0.
float VehicleController::wheelSlip() const {
  float most = 0;
  if (vehicle_)
    for (const WheelState& w : vehicle_->wheels())
      if (w.onGround) most = std::max(most, w.slip);
  return most;
}

// The filter is taken by value, so adding this vehicle's body leaves the caller's copy unchanged.
// Without that entry a ray starting inside the chassis could report the vehicle itself. A missing
// body or module gives the same empty result as a miss.
std::optional<RaycastHit> VehicleController::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                     RaycastFilter filter) const {
  RigidBody* rb = body();
  if (!rb || !rb->module()) return std::nullopt;
  filter.ignoreBodies.push_back(rb);
  return rb->module()->raycast(origin, direction, maxDistance, filter);
}

// Excludes the vehicle's own body in the same way as raycast, which matters more here as the
// sphere's radius can reach back into the chassis.
std::optional<RaycastHit> VehicleController::sphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                                        float maxDistance, RaycastFilter filter) const {
  RigidBody* rb = body();
  if (!rb || !rb->module()) return std::nullopt;
  filter.ignoreBodies.push_back(rb);
  return rb->module()->sphereCast(origin, radius, direction, maxDistance, filter);
}

}  // namespace ravo
