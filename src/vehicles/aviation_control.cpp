/*
 * Flies the aeroplane in two parts that share thrust, trueSpeed and _mass. Each physics step reads
 * the controls, lets fly() turn them into a force and torques, applies these to the body and then
 * updates the engine sound. Each frame, lift() copies the body's mass, keeps thrust within its
 * limits and returns the upward force. fly() therefore works with the mass taken at the latest
 * frame, or the 200 kg default before the first one.
 */
#include "vehicles/aviation_control.h"

#include <cmath>

#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/ui_controls.h"
#include "vehicles/engine_loop.h"
#include "vehicles/key_setting.h"

namespace ravo {

namespace {

constexpr float kSteerFrom = 10;   // m/s of forward speed from which steering acts
constexpr float kPitchFrom = 40;   // m/s from which the pitch keys act
constexpr float kSoundSpeed = 120; // m/s at which the engine note reaches 1.25

// The body's damping fraction that loses as much velocity each second as a drag of `perSecond`.
float dampingFor(float perSecond) { return 1 - std::exp(-perSecond); }

}  // namespace

void AviationControl::describe(TypeBuilder<AviationControl>& t) {
  t.field("mainSlider", &AviationControl::mainSlider).field("engineSound", &AviationControl::engineSound);
  t.field("steer", &AviationControl::steer);
  t.field("pitchUpKey", &AviationControl::pitchUpKey).field("pitchDownKey", &AviationControl::pitchDownKey);
  t.field("altSpeed", &AviationControl::altSpeed, "N m/kg").field("yawSpeed", &AviationControl::yawSpeed, "N m/kg");
  t.field("acceleration", &AviationControl::acceleration);
  t.field("thrust", &AviationControl::thrust, "N").field("trueSpeed", &AviationControl::trueSpeed, "m/s");
  t.operation("TombolNaik", &AviationControl::TombolNaik).operation("TombolNaikOff", &AviationControl::TombolNaikOff);
  t.operation("TombolTurun", &AviationControl::TombolTurun).operation("TombolTurunOff", &AviationControl::TombolTurunOff);
}

void AviationControl::onCreated() {
  _body = object().getComponent<RigidBody>();
  const std::string path = world().pathOf(&object());
  if (!_body) logError("AviationControl on " + path + ": no RigidBody; the aeroplane will not fly");
  if (!mainSlider) logError("AviationControl on " + path + ": no mainSlider; the aeroplane will not fly");
  // The engine loop is fetched only when both body and slider exist; otherwise `a` stays null.
  if (ready()) a = &engineLoop(object(), engineSound);
}

// Without an Input service no key counts as held, so only the panel's buttons can pitch.
bool AviationControl::keyHeld(const std::string& key) const {
  const Input* in = world().service<Input>();
  return in && in->key(keyName(key));
}

void AviationControl::onPhysicsStep() {
  if (!ready()) return;
  RigidBody& rb = *_body;
  const Input* in = world().service<Input>();
  _motor = mainSlider->value();
  steer = in ? in->axis("Horizontal") : 0.0f;
  // Both fractions are written again on every step, so a value set elsewhere does not last: about
  // 0.982 here and 0.865 for the linear drag.
  rb.angularDrag = dampingFor(kAngularDrag);
  rb.drag = dampingFor(kDrag);
  if (rb.useGravity && rb.module()) {
    const Vec3 g = rb.module()->physics().gravity();
    // Only the difference from the world's gravity is added: with 9.81 m/s^2 in the world, a 200
    // kg body gets 0.19 x 200 = 38 N more downwards.
    rb.addForce((Vec3{0, -kGravity, 0} - g) * rb.mass);
  }
  const float dt = static_cast<float>(world().clock().deltaTime);
  // The world velocity is turned into the aeroplane's own axes and only z is kept, so sideslip or
  // sinking does not count as airspeed.
  const float forward = object().rotation().inverse().rotate(rb.velocity()).z;
  const AviationInput input{_motor, steer, _noseUpHeld || keyHeld(pitchUpKey), _noseDownHeld || keyHeld(pitchDownKey)};
  const AviationPush push = fly(forward, input, dt);
  rb.addRelativeForce(push.force);
  if (push.torque != Vec3::zero()) rb.addRelativeTorque(push.torque);
  soundStep(dt);
}

AviationPush AviationControl::fly(float forwardSpeed, const AviationInput& in, float dt) {
  AviationPush out;
  trueSpeed = forwardSpeed;
  // The force is taken before thrust grows, so this step's throttle is first felt on the next
  // step. At throttle 1, acceleration 20, a 0.02 s step and 200 kg, thrust gains 20 x 0.02 x 200 x
  // 2 = 160 N.
  out.force = {0, 0, thrust};
  thrust += in.motor * acceleration * dt * _mass * kDrag;
  if (trueSpeed >= kSteerFrom) out.torque += Vec3{0, in.steer * yawSpeed * _mass, -in.steer * yawSpeed * _mass};
  // Holding both pitch inputs adds two opposite torques, which cancel.
  if (in.pitchUp && trueSpeed >= kPitchFrom) out.torque += Vec3{-altSpeed * _mass, 0, 0};
  if (in.pitchDown && trueSpeed >= kPitchFrom) out.torque += Vec3{altSpeed * _mass, 0, 0};
  return out;
}

void AviationControl::soundStep(float dt) {
  // Closes part of the gap to the present airspeed figure, 3% in a 0.02 s step, so the volume lags
  // behind the speed while the pitch follows it directly.
  rpmPitch = lerp(rpmPitch, std::abs(trueSpeed / kSoundSpeed), 1.5f * dt);
  if (!a) return;
  if (!a->isPlaying()) a->Play();
  a->volume = engineVolume();
  a->pitch = enginePitch();
}

// The 0.5 floor holds up to 48 m/s, since 48 / 120 x 1.25 = 0.5.
float AviationControl::enginePitch() const { return std::max(std::abs(trueSpeed / kSoundSpeed) * 1.25f, 0.5f); }

void AviationControl::onDisabled() {
  _noseUpHeld = false;  // a button held as the pilot got out is not held on the next flight
  _noseDownHeld = false;
}

void AviationControl::onFrame() {
  if (!ready()) return;
  const float up = lift(_body->mass);
  if (up > 0) _body->addRelativeForce({0, up, 0});
}

float AviationControl::lift(float bodyMass) {
  _mass = bodyMass;
  // This is the thrust that a drag of 2 per second balances at top speed: 200 kg x 500 x 2 =
  // 200000 N.
  if (trueSpeed > _maxSpeed) thrust = _mass * _maxSpeed * kDrag;
  const float up = trueSpeed >= _liftOffSpeed ? _liftForce * _mass * kDrag : 0.0f;
  // Negative throttle can take thrust below 0 in fly(), so it is floored here on the next frame.
  if (thrust < 0) thrust = 0;
  return up;
}

}  // namespace ravo
