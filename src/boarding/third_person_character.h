// ThirdPersonCharacter: the on-foot character's motor.
//
// Lives on the character's object with a RigidBody, a CapsuleCollider, an Animator (controller
// "Character": states "Grounded" (idle, walk and run blended), "Crouching", "Airborne", and the boarding
// states) and an AudioSource. The object's origin is at the character's feet.
//
// Move(move, crouch, jump), called by ThirdPersonUserControl each physics step, in that order:
//   1. a move longer than 1 is cut to 1 (a stick past full deflection is no faster), then
//      taken into the character's own frame;
//   2. ground check: a ray down from 0.1 m above the feet, m_GroundCheckDistance long; on a hit
//      the character is grounded and the animator's root motion moves it;
//   3. the move is laid on the ground's plane; turn = atan2(x, z) (radians), forward = z;
//   4. an extra turn about its own vertical, turn x lerp(stationary, moving, forward) deg/s;
//   5. grounded with a jump in the "Grounded" state: upward speed m_JumpPower; airborne: extra
//      gravity x (m_GravityMultiplier - 1), and the probe is short while rising;
//   6. crouch halves the capsule; standing up waits for headroom (a sphere cast upward);
//   7. the animator's "Forward" and "Turn" (damped over 0.1 s), "Crouch", "OnGround", "Jump",
//      "JumpLeg"; the footstep cycle; the animator's speed.
// Footsteps: the cycle advances by the move's length x the physics step while the body moves
// (not while crouching); each time it passes the next mark a step sounds, when grounded and
// footsSoundActive: a random clip other than the first, which then swaps to the first, so the
// same clip never plays twice running. At least two clips are needed (fewer: no sound).
// Root motion (RootMotionReceiver): while grounded, the body's horizontal velocity becomes the
// animation's motion of the advance x m_MoveSpeedMultiplier / its time; vertical is kept.
// Airborne, the motion is dropped. The animator keeps applyRootMotion on throughout: off, its
// clips' root curves would place the character at the clip's own coordinates.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/physics/collider_components.h"
#include "platform/physics/rigid_body.h"

namespace ravo {

class ThirdPersonCharacter : public Component, public RootMotionReceiver {
 public:
  float m_MovingTurnSpeed = 360;
  float m_StationaryTurnSpeed = 180;
  float m_JumpPower = 12;
  float m_GravityMultiplier = 2;
  float m_RunCycleLegOffset = 0.2f;
  float m_MoveSpeedMultiplier = 1;
  float m_AnimSpeedMultiplier = 1;
  float m_GroundCheckDistance = 0.1f;
  float m_StepInterval = 1;                 // step-cycle units between footsteps
  bool footsSoundActive = true;
  std::vector<SoundRef> m_FootstepSounds;   // at least two

  void Move(Vec3 move, bool crouch, bool jump);

  // Read by tests and the boarding controller's checks.
  bool isGrounded() const { return m_IsGrounded; }
  bool isCrouching() const { return m_Crouching; }
  float forwardAmount() const { return m_ForwardAmount; }
  float turnAmount() const { return m_TurnAmount; }
  float stepCycle() const { return m_StepCycle; }
  float nextStep() const { return m_NextStep; }

  void onRootMotion(const RootMotion& motion) override;

  static void describe(TypeBuilder<ThirdPersonCharacter>& t);

 protected:
  void onFirstFrame() override;

 private:
  static constexpr float k_Half = 0.5f;

  void CheckGroundStatus();
  void ApplyExtraTurnRotation(float seconds);
  void HandleGroundedMovement(bool crouch, bool jump);
  void HandleAirborneMovement();
  void ScaleCapsuleForCrouching(bool crouch);
  void PreventStandingInLowHeadroom();
  bool HeadroomBlocked() const;
  void SetCapsule(float height, Vec3 center);
  void UpdateAnimator(const Vec3& move);
  void ProgressStepCycle(float speed);
  void PlayFootStepAudio();
  void DampFloat(const char* name, float value, float& velocity, float seconds);

  Ref<RigidBody> m_Rigidbody;
  Ref<Animator> m_Animator;
  Ref<CapsuleCollider> m_Capsule;
  Ref<AudioSource> m_AudioSource;
  bool m_IsGrounded = false;
  float m_OrigGroundCheckDistance = 0.1f;
  float m_TurnAmount = 0, m_ForwardAmount = 0;
  Vec3 m_GroundNormal = Vec3::up();
  float m_CapsuleHeight = 0;
  Vec3 m_CapsuleCenter;
  bool m_Crouching = false;
  float m_StepCycle = 0, m_NextStep = 0;
  float forwardVelocity_ = 0, turnVelocity_ = 0;  // the dampers' state
  std::mt19937 random_{20260101u};                // fixed seed: the same run sounds the same
};

}  // namespace ravo
