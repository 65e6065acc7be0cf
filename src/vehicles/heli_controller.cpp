/*
 * Works out the helicopter's flight once per physics step. The step copies the body into a
 * snapshot, fly() updates the engine force, the lift and, once airborne, the attitude, and the new
 * velocities and summed forces go back to the body before the pivot is moved. Button presses only
 * set input flags, which the next step reads. Steering works by moving a velocity part of the way
 * to a target in proportion to dt, so the order of those moves affects the result.
 */
#include "vehicles/heli_controller.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/rigid_body.h"

namespace ravo {

namespace {

// Weight the hover force holds, per kg: a little under standard gravity, so hovering sinks slowly.
constexpr float kHoverLift = 9.75f;
// Force units per second the engine loses whatever the controls.
constexpr float kIdleLoss = 0.6f;

// An angle of the 0..360 Euler range is within the tilt limit on either side of level.
bool withinLimit(float angle, float maxAngle, float minAngle) { return angle < maxAngle || angle > minAngle; }

// Pitch or roll taken as signed distance from level: 0..180 as it is, above 180 less 360.
float signedTilt(float angle) { return angle <= 180 ? angle : angle - 360; }

}  // namespace

void HeliController::describe(TypeBuilder<HeliController>& t) {
  t.field("EnableControls", &HeliController::EnableControls);
  t.field("MaxHeight", &HeliController::MaxHeight, "m");
  t.field("MaxSpeed", &HeliController::MaxSpeed, "m/s");
  t.field("MaxAngle", &HeliController::MaxAngle, "deg");
  t.field("MaxEngineForce", &HeliController::MaxEngineForce);
  t.field("Acceleration", &HeliController::Acceleration, "N/deg");
  t.field("RotationSpeed", &HeliController::RotationSpeed, "rad/s");
  t.field("TiltSpeed", &HeliController::TiltSpeed, "rad/s");
  t.field("StabilizationForce", &HeliController::StabilizationForce);
  t.operation("TombolKanan", &HeliController::TombolKanan);
  t.operation("TombolKiri", &HeliController::TombolKiri);
  t.operation("TombolMaju", &HeliController::TombolMaju);
  t.operation("TombolMundur", &HeliController::TombolMundur);
  t.operation("TombolOff", &HeliController::TombolOff);
}

void HeliController::onCreated() {
  _heliPivot = object().findChild("HeliPivot");
  _curAcceleration = Acceleration;
  // Tilt the other way reads down from 360: with MaxAngle 30 this is 330, and a tilt of -10 reads
  // 350, inside the limit. It is worked out once, so a later change of MaxAngle does not reach it.
  _minAngle = 360 - MaxAngle;
  _rigidbody = object().getComponent<RigidBody>();
  _lastPos = object().position();
  const std::string path = world().pathOf(&object());
  if (!_heliPivot) logError("HeliController on " + path + ": no child \"HeliPivot\"; the helicopter will not fly");
  if (!_rigidbody) logError("HeliController on " + path + ": no RigidBody; the helicopter will not fly");
}

float HeliController::GetEngineForceValue() const {
  return MaxEngineForce > 0 ? CurEngineForce / MaxEngineForce : 0.0f;
}

void HeliController::EngineSlowDown(float value) {
  if (CurEngineForce > 0.75f * MaxEngineForce) CurEngineForce -= MaxEngineForce * value * world().clock().deltaTime;
}

void HeliController::RotateAround(float force) {
  if (!_rigidbody || CurEngineForce <= 0) return;
  const Vec3 w = _rigidbody->angularVelocity();
  // Only yaw gets a new target. With force 10, full engine and a 0.02 s step, yaw goes from 0 to
  // -0.2 rad/s in one call.
  const Vec3 spin{w.x, -force * GetEngineForceValue(), w.z};
  _rigidbody->setAngularVelocity(lerp(w, spin, world().clock().deltaTime));
}

void HeliController::onPhysicsStep() {
  if (!ready()) return;
  const Input* in = world().service<Input>();
  RigidBody& rb = *_rigidbody;
  HeliBody body{object().position(), object().rotation(), rb.velocity(), rb.angularVelocity(), rb.mass};
  // Without an input service both axes read 0, which means hover, not controls off.
  const HeliForces forces = fly(body, in ? in->axis("Vertical") : 0.0f, in ? in->axis("Horizontal") : 0.0f,
                                world().clock().deltaTime);
  rb.setVelocity(body.velocity);
  rb.setAngularVelocity(body.angularVelocity);
  if (forces.world != Vec3::zero()) rb.addForce(forces.world);
  if (forces.local != Vec3::zero()) rb.addRelativeForce(forces.local);
  movePivot();
}

HeliForces HeliController::fly(HeliBody& body, float vertical, float horizontal, float dt) {
  HeliForces out;
  _forceToTakeOff = 0.3f * MaxEngineForce;
  // Decided before the engine force changes, so lift and attitude agree on it for the whole step.
  _takeOff = CurEngineForce > _forceToTakeOff;
  CurEngineForce -= kIdleLoss * dt;
  engineAndLift(body, vertical, dt, out);
  // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
  CurEngineForce = std::clamp(CurEngineForce, 0.0f, std::max(MaxEngineForce, 0.0f));
  if (_takeOff) attitude(body, horizontal, dt, out);
  if (body.position.y > MaxHeight)
    body.velocity = lerp(body.velocity, -Vec3::up() * (body.position.y - MaxHeight), dt);
  // Saved after the lift has used the previous value to measure how far the helicopter sank.
  _lastPos = body.position;
  return out;
}

void HeliController::engineAndLift(HeliBody& body, float vertical, float dt, HeliForces& out) {
  const float fmax = MaxEngineForce;
  if (!EnableControls) {
    CurEngineForce -= _forceToTakeOff * dt;
    return;
  }
  // Hovering steers the engine to about 90 % of full: with fmax 100 and a 0.02 s step it gains 1.8
  // at 89 and loses 1.8 at 91.
  if (vertical == 0 && _takeOff) CurEngineForce += (CurEngineForce <= 0.9f * fmax ? 1 : -1) * 0.9f * fmax * dt;
  if (vertical == 1) {
    CurEngineForce += 0.8f * fmax * dt;
    // Height lost since the last step adds to the climb force: a drop of 0.1 m gives 500 N more.
    const float sink = body.position.y < _lastPos.y ? _lastPos.y - body.position.y : 0.0f;
    if (_takeOff) out.world += Vec3::up() * (0.8f * CurEngineForce + 5000 * sink);
  } else if (vertical == -1) {
    CurEngineForce += -0.15f * fmax * dt;
    if (_takeOff) out.world += -Vec3::up() * (0.2f * CurEngineForce);
  } else if (_takeOff) {
    out.world += Vec3::up() * (body.mass * kHoverLift);
  }
}

void HeliController::attitude(HeliBody& body, float horizontal, float dt, HeliForces& out) {
  Vec3& w = body.angularVelocity;
  const Vec3 euler = body.rotation.euler();
  const float p = euler.x, r = euler.z;
  const Vec3 forward = body.rotation.forward(), right = body.rotation.right();

  if (EnableControls) {
    if (horizontal == 1) w = lerp(w, Vec3{w.x, RotationSpeed, w.z}, dt);
    else if (horizontal == -1) w = lerp(w, Vec3{w.x, -RotationSpeed, w.z}, dt);
    else if (horizontal == 0) w = lerp(w, Vec3{w.x, 0, w.z}, dt * StabilizationForce);
  }

  struct Tilt { Vec3 axis; int input; float angle; };
  // The second value is the index into _input. A button that is not held has a zero target, so its
  // entry damps the whole spin, yaw included. Past the limit both entries of that angle are
  // skipped, leaving the return to pushBack.
  const Tilt tilts[] = {{-forward, 0, r}, {forward, 1, r}, {right, 2, p}, {-right, 3, p}};
  for (const Tilt& tilt : tilts)
    if (withinLimit(tilt.angle, MaxAngle, _minAngle)) w = lerp(w, tilt.axis * (TiltSpeed * _input[tilt.input]), dt);

  if (body.velocity.length() > MaxSpeed) body.velocity = body.velocity.normalized() * MaxSpeed;

  float& a = _curAcceleration;
  // A pitch of 10 pushes along local +z with 10 times a, and a pitch of 350 counts as -10 and
  // pushes back. Roll has its sign turned, so 350 pushes along +x.
  out.local += Vec3{0, 0, a * signedTilt(p)};
  out.local += Vec3{a * -signedTilt(r), 0, 0};
  // Near a roll of 90 degrees either way the push fades by a net 8 per second, since the last of
  // these lines gives 2 back. The change carries over to later steps because a refers to the
  // field.
  if (r > 80 && r < 100 && a > 0) a -= 10 * dt;
  if (r > 260 && r < 280 && a > 0) a -= 10 * dt;
  if (a < Acceleration) a += 2 * dt;

  // Beyond the limit the push-back grows with the raw 0..360 angle, so nose up pushes back harder.
  const auto pushBack = [&](float angle, const Vec3& axis) {
    // With TiltSpeed and StabilizationForce both 1, an angle of 40 gives 0.4, while 320, the same
    // tilt the other way, gives 3.2.
    const float k = TiltSpeed * (angle * StabilizationForce * 0.01f);
    if (angle > MaxAngle && angle < 180) w = lerp(w, -axis * k, dt);
    else if (angle > 180 && angle < _minAngle) w = lerp(w, axis * k, dt);
  };
  pushBack(p, right);
  pushBack(r, forward);

  const auto level = [&](float angle, const Vec3& axis) {
    // The target is 0.1 rad/s per degree off level: 350 aims for +1 rad/s and 10 for -1.
    if (angle > 180 && angle < 360) w = lerp(w, axis * ((360 - angle) * 0.1f), dt);
    if (angle > 0 && angle < 180) w = lerp(w, -axis * (angle * 0.1f), dt);
  };
  if (_input[0] == 0 && _input[1] == 0) level(r, forward);
  if (_input[2] == 0 && _input[3] == 0) level(p, right);

  body.velocity = lerp(body.velocity, Vec3::zero(), 0.2f * dt);
}

void HeliController::movePivot() {
  Object& pivot = *_heliPivot;
  const Quat heli = object().rotation();
  pivot.setPosition(object().position());
  // Zero x and z leave out pitch and roll. Since y and w come from two different rotations, the
  // result has to be normalized.
  pivot.setRotation(Quat{0, heli.y, 0, pivot.rotation().w}.normalized());
}

}  // namespace ravo
