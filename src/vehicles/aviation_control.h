// AviationControl: the aeroplane's thrust-and-lift flight model, on its root object beside its
// RigidBody. It flies whenever the component is enabled; boarding switches the component.
//
// The throttle slider (`mainSlider`, range set in the scene, negative values cut thrust) builds
// up `thrust` along the nose: every physics step thrust += throttle x acceleration x dt x mass x
// drag. From 10 m/s of forward speed "Horizontal" yaws and banks it (steering right yaws right and
// banks right); from 40 m/s `pitchUpKey` raises the nose and `pitchDownKey` lowers it; from the
// lift-off speed (120 m/s) an own-axes up force of liftForce x mass x drag holds it up, once a
// frame. Above maxSpeed (500 m/s) the thrust is reset each frame to mass x maxSpeed x drag, and it
// is never left below 0 after a frame. The engine loop plays on the object's AudioSource (added
// when there is none); its pitch is |forward speed / 120| x 1.25, at least 0.5.
//
// Drag: the model works with a linear drag of 2 per second and an angular drag of 4 per second;
// the body is given the damping fractions that lose as much each second (1 - e^-2, 1 - e^-4).
// Gravity: the aeroplane falls at 10 m/s^2 by an extra pull on its own body (its mass times the
// difference from the world's gravity) while the body uses gravity; the world's gravity, which
// every other body falls by, is never changed.
//
// The pitch keys are key settings (key_setting.h): "t" is the key T. A phone has no keys, so the
// panel's nose-up and nose-down buttons hold the same two pitch inputs while pressed
// (TombolNaik / TombolNaikOff, TombolTurun / TombolTurunOff); switching the component off lets go.
// Without its body or slider it logs what is missing and does nothing.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class AudioSource;
class RigidBody;
class Slider;

// One step's controls: throttle from the slider, steering from "Horizontal", the pitch keys.
struct AviationInput {
  float motor = 0;
  float steer = 0;
  bool pitchUp = false;
  bool pitchDown = false;
};

// What one physics step applies, in the aeroplane's own axes: N and N m.
struct AviationPush {
  Vec3 force;
  Vec3 torque;
};

class AviationControl : public Component {
 public:
  static constexpr float kDrag = 2;          // 1/s, linear drag the model assumes
  static constexpr float kAngularDrag = 4;   // 1/s
  static constexpr float kGravity = 10;      // m/s^2 the aeroplane falls by

  Ref<Slider> mainSlider;        // throttle; its value is the throttle
  SoundRef engineSound;          // engine loop
  float steer = 0;               // "Horizontal", -1..1
  std::string pitchUpKey = "t";  // raises the nose
  std::string pitchDownKey = "g";  // lowers the nose
  float altSpeed = 3;            // pitch torque per kg
  float yawSpeed = 3;            // yaw and bank torque per kg and unit of steering
  float acceleration = 20;       // thrust gained per second per unit of throttle, kg and drag
  float thrust = 0;              // N along the nose
  float trueSpeed = 0;           // m/s along the aeroplane's own forward axis

  void TombolNaik() { _noseUpHeld = true; }      // nose-up button pressed
  void TombolNaikOff() { _noseUpHeld = false; }  // ... released
  void TombolTurun() { _noseDownHeld = true; }   // nose-down button pressed
  void TombolTurunOff() { _noseDownHeld = false; }

  // One physics step of the model at `forwardSpeed` m/s along the nose: sets trueSpeed, grows
  // thrust, and returns the force and torques to apply (own axes).
  AviationPush fly(float forwardSpeed, const AviationInput& in, float dt);
  // The frame's part for a body of `bodyMass` kg: caps and floors thrust; returns the lift (N,
  // along the own up axis), 0 below the lift-off speed.
  float lift(float bodyMass);
  // The engine sound's settings after a step of `dt` s at the present trueSpeed.
  void soundStep(float dt);
  float enginePitch() const;     // |trueSpeed / 120| x 1.25, at least 0.5
  float engineVolume() const { return rpmPitch + 0.5f; }
  float motor() const { return _motor; }
  float liftOffSpeed() const { return _liftOffSpeed; }
  bool ready() const { return _body && mainSlider; }
  AudioSource* engineSource() const { return a.get(); }

  static void describe(TypeBuilder<AviationControl>& t);

 protected:
  void onCreated() override;
  void onPhysicsStep() override;
  void onFrame() override;
  void onDisabled() override;

 private:
  bool keyHeld(const std::string& key) const;

  Ref<AudioSource> a;
  float rpmPitch = 0;            // smoothed airspeed figure for the volume
  float _motor = 0;
  float _liftOffSpeed = 120;     // m/s
  float _maxSpeed = 500;         // m/s
  float _liftForce = 2;          // N per kg and unit of drag
  float _mass = 200;             // kg, copied from the body every frame
  Ref<RigidBody> _body;
  bool _noseUpHeld = false;      // the on-screen pitch buttons
  bool _noseDownHeld = false;
};

}  // namespace ravo
