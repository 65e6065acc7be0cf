// HeliController: the helicopter's arcade flight model, on its root object beside its RigidBody.
//
// An engine force spools up and down; above 30 % of full the helicopter flies: it climbs on
// "Vertical" 1, sinks on -1, holds its height (with a slow sink) on 0, turns on "Horizontal",
// tilts from the four direction buttons (TombolKanan/Kiri/Maju/Mundur, released by TombolOff)
// within MaxAngle, is pushed horizontally in the direction of its tilt, levels itself when the
// buttons are released, and keeps under MaxSpeed and MaxHeight. "Vertical" and "Horizontal"
// count only at exactly 1, -1 or 0: the panel's buttons set nothing else.
//
// Boarding switches the component's enabled flag (and the body's kinematic flag): while it is
// off no step runs and the engine force keeps its value. The child "HeliPivot" is turned to the
// helicopter's heading every step, never pitched or rolled (cameras hang from it).
//
// fly() is one physics step on a snapshot of the body, so the model is tested without physics:
// it changes the engine state and the snapshot's velocities and returns the forces to apply.
#pragma once

#include <array>

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class RigidBody;

// What one step reads of the body and may set again: world space, m/s and rad/s.
struct HeliBody {
  Vec3 position;
  Quat rotation;
  Vec3 velocity;
  Vec3 angularVelocity;
  float mass = 1;  // kg
};

// The forces one step applies: N, in world axes and in the helicopter's own axes.
struct HeliForces {
  Vec3 world;
  Vec3 local;
};

class HeliController : public Component {
 public:
  bool EnableControls = true;   // the player's input is taken; when false the engine runs down
  float MaxHeight = 0;          // m, world height above which it is pulled down
  float MaxSpeed = 0;           // m/s
  float MaxAngle = 0;           // deg, tilt up to which the direction buttons tilt further
  float MaxEngineForce = 0;     // full engine force
  float CurEngineForce = 0;     // 0..MaxEngineForce; not saved with the scene
  float Acceleration = 0;       // N of horizontal push per degree of tilt
  float RotationSpeed = 0;      // rad/s of yaw while turning
  float TiltSpeed = 0;          // rad/s of tilt while a direction button is held
  float StabilizationForce = 0; // strength of the yaw stop and of the push-back beyond MaxAngle

  void TombolKanan() { _input[0] = 1; }
  void TombolKiri() { _input[1] = 1; }
  void TombolMaju() { _input[2] = 1; }
  void TombolMundur() { _input[3] = 1; }
  void TombolOff() { _input = {0, 0, 0, 0}; }
  float GetEngineForceValue() const;  // CurEngineForce / MaxEngineForce, 0 when there is no engine
  // Lowers an engine above 75 % by MaxEngineForce * value * frame time (a blade strike).
  void EngineSlowDown(float value);
  // Spins the helicopter about the world vertical, faster with the engine (a blade strike).
  void RotateAround(float force);

  // One physics step of the model (engine, lift, yaw, tilt, pushes, levelling, caps, ceiling) on
  // `body`, with the virtual axes' values. Sets body.velocity and body.angularVelocity.
  HeliForces fly(HeliBody& body, float vertical, float horizontal, float dt);

  bool takeOff() const { return _takeOff; }
  float curAcceleration() const { return _curAcceleration; }
  const std::array<float, 4>& input() const { return _input; }
  bool ready() const { return _heliPivot && _rigidbody; }  // found its pivot and body

  static void describe(TypeBuilder<HeliController>& t);

 protected:
  void onCreated() override;
  void onPhysicsStep() override;

 private:
  void engineAndLift(HeliBody& body, float vertical, float dt, HeliForces& out);
  void attitude(HeliBody& body, float horizontal, float dt, HeliForces& out);
  void movePivot();

  Ref<Object> _heliPivot;
  float _minAngle = 360;
  float _curAcceleration = 0;
  std::array<float, 4> _input{0, 0, 0, 0};  // right, left, forward, back: 0 or 1
  Vec3 _lastPos;
  Ref<RigidBody> _rigidbody;
  float _forceToTakeOff = 0;
  bool _takeOff = false;
};

}  // namespace ravo
