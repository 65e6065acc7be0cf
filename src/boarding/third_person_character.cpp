/*
 * Turns one move request per physics step into a heading, a capsule size and animator parameters.
 * Move finds the ground first, and the resulting flag picks the grounded or airborne branch and
 * gates crouching, footsteps and root motion. Walking speed is not set in Move: the move drives
 * the animator, whose root motion comes back through onRootMotion and becomes the body's
 * horizontal velocity. onFirstFrame has to run before Move, because it fetches the components and
 * saves the standing capsule and the full probe length that later steps restore.
 */
#include "boarding/third_person_character.h"

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/physics_module.h"

namespace ravo {

namespace {
constexpr float kDampTime = 0.1f;  // s, of "Forward" and "Turn"
constexpr float kProbeLift = 0.1f; // m above the feet the ground ray starts
constexpr float kRisingSpeed = 0.1f;  // m/s upward from which the body counts as rising
}  // namespace

void ThirdPersonCharacter::describe(TypeBuilder<ThirdPersonCharacter>& t) {
  t.field("m_MovingTurnSpeed", &ThirdPersonCharacter::m_MovingTurnSpeed, "deg/s");
  t.field("m_StationaryTurnSpeed", &ThirdPersonCharacter::m_StationaryTurnSpeed, "deg/s");
  t.field("m_JumpPower", &ThirdPersonCharacter::m_JumpPower, "m/s");
  t.field("m_GravityMultiplier", &ThirdPersonCharacter::m_GravityMultiplier);
  t.field("m_RunCycleLegOffset", &ThirdPersonCharacter::m_RunCycleLegOffset);
  t.field("m_MoveSpeedMultiplier", &ThirdPersonCharacter::m_MoveSpeedMultiplier);
  t.field("m_AnimSpeedMultiplier", &ThirdPersonCharacter::m_AnimSpeedMultiplier);
  t.field("m_GroundCheckDistance", &ThirdPersonCharacter::m_GroundCheckDistance, "m");
  t.field("m_StepInterval", &ThirdPersonCharacter::m_StepInterval);
  t.field("footsSoundActive", &ThirdPersonCharacter::footsSoundActive);
  t.field("m_FootstepSounds", &ThirdPersonCharacter::m_FootstepSounds);
}

void ThirdPersonCharacter::onFirstFrame() {
  m_Animator = object().getComponent<Animator>();
  m_Rigidbody = object().getComponent<RigidBody>();
  m_Capsule = object().getComponent<CapsuleCollider>();
  m_AudioSource = object().getComponent<AudioSource>();
  if (m_Capsule) {
    // The standing size is kept because crouching overwrites the capsule's own values; every later
    // size is worked out from these two.
    m_CapsuleHeight = m_Capsule->height;
    m_CapsuleCenter = m_Capsule->center;
  }
  m_StepCycle = 0;
  m_NextStep = 0;
  // Heading is set directly by ApplyExtraTurnRotation, so contacts must not be able to tip or spin
  // the body.
  if (m_Rigidbody) m_Rigidbody->freezeRotation = {true, true, true};
  // m_GroundCheckDistance is rewritten during jumps and falls, so the configured length is saved
  // here to be put back.
  m_OrigGroundCheckDistance = m_GroundCheckDistance;
}

void ThirdPersonCharacter::Move(Vec3 move, bool crouch, bool jump) {
  if (move.length() > 1) move = move.normalized();
  move = object().inverseTransformDirection(move);
  // Has to precede the projection, which uses the normal found in this step; with no hit that
  // normal is straight up.
  CheckGroundStatus();
  move = projectOnPlane(move, m_GroundNormal);
  m_TurnAmount = std::atan2(move.x, move.z);
  m_ForwardAmount = move.z;
  ApplyExtraTurnRotation(world().clock().fixedStep);
  if (m_IsGrounded)
    HandleGroundedMovement(crouch, jump);
  else
    HandleAirborneMovement();
  // Runs after the jump handling: a jump has cleared m_IsGrounded by now, so crouching cannot
  // begin in the step that takes off.
  ScaleCapsuleForCrouching(crouch);
  PreventStandingInLowHeadroom();
  UpdateAnimator(move);
}

void ThirdPersonCharacter::CheckGroundStatus() {
  auto* physics = world().service<PhysicsModule>();
  RaycastFilter filter;
  // The ray starts inside the character's own capsule, so its body is left out of the search.
  if (m_Rigidbody) filter.ignoreBodies.push_back(m_Rigidbody.get());
  const Vec3 from = object().position() + Vec3::up() * kProbeLift;
  const auto hit = physics ? physics->raycast(from, -Vec3::up(), m_GroundCheckDistance, filter) : std::nullopt;
  m_IsGrounded = hit.has_value();
  m_GroundNormal = hit ? hit->normal : Vec3::up();
}

void ThirdPersonCharacter::ApplyExtraTurnRotation(float seconds) {
  // m_TurnAmount is in radians and acts as a factor on the speed. A move straight to the right
  // gives 1.57 with forward 0, so the default 180 deg/s becomes about 283 deg/s, or 5.7 degrees in
  // a step of 0.02 s.
  const float turnSpeed = lerp(m_StationaryTurnSpeed, m_MovingTurnSpeed, m_ForwardAmount);
  const float degrees = m_TurnAmount * turnSpeed * seconds;
  object().setRotation(object().rotation() * Quat::fromAxisAngle(Vec3::up(), degrees));
}

void ThirdPersonCharacter::HandleGroundedMovement(bool crouch, bool jump) {
  if (!jump || crouch || !m_Animator || m_Animator->currentState() != "Grounded" || !m_Rigidbody) return;
  Vec3 v = m_Rigidbody->velocity();
  // Only the vertical part is replaced, so the run's horizontal speed carries into the jump.
  v.y = m_JumpPower;
  m_Rigidbody->setVelocity(v);
  m_IsGrounded = false;  // and so onRootMotion leaves the body alone until it lands
  m_GroundCheckDistance = 0.1f;
}

void ThirdPersonCharacter::HandleAirborneMovement() {
  if (!m_Rigidbody) return;
  auto* physics = world().service<PhysicsModule>();
  // Ordinary gravity already acts on the body, hence the minus 1: a multiplier of 1 adds nothing.
  if (physics) m_Rigidbody->addForce(physics->physics().gravity() * (m_GravityMultiplier - 1));
  // Only a body really rising (a jump) gets the short probe: one at rest or jostled by its
  // contact with the ground reads 0 or a hair above, and with the short probe it would never
  // find the ground again.
  m_GroundCheckDistance = m_Rigidbody->velocity().y < kRisingSpeed ? m_OrigGroundCheckDistance : 0.01f;
}

void ThirdPersonCharacter::SetCapsule(float height, Vec3 center) {
  // This is reached on every standing step, so an unchanged size returns early instead of taking
  // the collider out of the physics world and back each time.
  if (!m_Capsule || (m_Capsule->height == height && m_Capsule->center == center)) return;
  m_Capsule->height = height;
  m_Capsule->center = center;
  // A capsule that is switched off just keeps the new size; the toggle below would otherwise
  // switch it on.
  if (!m_Capsule->enabled()) return;
  m_Capsule->setEnabled(false);  // a collider's shape is read when it joins the physics world
  m_Capsule->setEnabled(true);
}

bool ThirdPersonCharacter::HeadroomBlocked() const {
  auto* physics = world().service<PhysicsModule>();
  if (!physics || !m_Capsule) return false;
  const float r = m_Capsule->radius * k_Half;
  RaycastFilter filter;
  if (m_Rigidbody) filter.ignoreBodies.push_back(m_Rigidbody.get());
  const Vec3 from = object().position() + Vec3::up() * r;
  return physics->sphereCast(from, r, Vec3::up(), m_CapsuleHeight - r, filter).has_value();
}

// Crouching needs ground; in the air a held crouch is treated as a wish to stand. When something
// is overhead the capsule keeps its present size and only the flag is set, so standing is tried
// again on each later step.
void ThirdPersonCharacter::ScaleCapsuleForCrouching(bool crouch) {
  if (m_IsGrounded && crouch) {
    if (m_Crouching) return;
    SetCapsule(m_CapsuleHeight * k_Half, m_CapsuleCenter * k_Half);
    m_Crouching = true;
    return;
  }
  if (HeadroomBlocked()) {
    m_Crouching = true;
    return;
  }
  SetCapsule(m_CapsuleHeight, m_CapsuleCenter);
  m_Crouching = false;
}

void ThirdPersonCharacter::PreventStandingInLowHeadroom() {
  if (!m_Crouching && HeadroomBlocked()) m_Crouching = true;
}

// The velocity belongs to one parameter and must persist between calls, as smoothDamp continues
// from it. The caller checks m_Animator.
void ThirdPersonCharacter::DampFloat(const char* name, float value, float& velocity, float seconds) {
  m_Animator->setFloat(name, smoothDamp(m_Animator->getFloat(name), value, velocity, kDampTime, seconds));
}

void ThirdPersonCharacter::UpdateAnimator(const Vec3& move) {
  const float step = world().clock().fixedStep;
  if (m_Animator) {
    DampFloat("Forward", m_ForwardAmount, forwardVelocity_, step);
    DampFloat("Turn", m_TurnAmount, turnVelocity_, step);
    m_Animator->setBool("Crouch", m_Crouching);
    m_Animator->setBool("OnGround", m_IsGrounded);
    if (!m_IsGrounded && m_Rigidbody) m_Animator->setFloat("Jump", m_Rigidbody->velocity().y);
    const float cycle = m_Animator->normalizedTime() + m_RunCycleLegOffset;
    // Keeps the fraction of the cycle, whose halves stand for the two legs: time 3.4 plus offset
    // 0.2 gives phase 0.6, so JumpLeg is minus the forward amount. It is written only on the
    // ground, so the last value holds through a jump.
    const float phase = cycle - std::floor(cycle);
    if (m_IsGrounded) m_Animator->setFloat("JumpLeg", (phase < k_Half ? 1.0f : -1.0f) * m_ForwardAmount);
  }
  if (!m_Crouching) ProgressStepCycle(move.length());
  if (m_Animator) m_Animator->speed = m_IsGrounded && move.lengthSquared() > 0 ? m_AnimSpeedMultiplier : 1;
}

void ThirdPersonCharacter::ProgressStepCycle(float speed) {
  if (m_Rigidbody && m_Rigidbody->velocity().lengthSquared() > 0) m_StepCycle += speed * world().clock().fixedStep;
  // Both counters start at 0, so the first moving step sounds at once. With an interval of 1 and a
  // cycle then at 0.02, the next mark is 1.02.
  if (!(m_StepCycle > m_NextStep)) return;
  m_NextStep = m_StepCycle + m_StepInterval;
  if (footsSoundActive) PlayFootStepAudio();
}

void ThirdPersonCharacter::PlayFootStepAudio() {
  if (!m_IsGrounded || !m_AudioSource || m_FootstepSounds.size() < 2) return;
  // Slot 0 holds the clip played last, so the pick starts at 1. The size check above also keeps
  // the range valid, since a single clip would make it run from 1 to 0.
  std::uniform_int_distribution<size_t> pick(1, m_FootstepSounds.size() - 1);
  const size_t n = pick(random_);
  m_AudioSource->clip = m_FootstepSounds[n];
  m_AudioSource->loop = false;
  m_AudioSource->Play();
  std::swap(m_FootstepSounds[n], m_FootstepSounds[0]);
}

void ThirdPersonCharacter::onRootMotion(const RootMotion& motion) {
  // Leaving an airborne body alone preserves its jump velocity, and the time check guards the
  // division below.
  if (!m_IsGrounded || motion.seconds <= 0 || !m_Rigidbody) return;
  // A motion of 0.05 m over 0.02 s becomes 2.5 m/s at multiplier 1.
  Vec3 v = motion.deltaPosition * m_MoveSpeedMultiplier / motion.seconds;
  v.y = m_Rigidbody->velocity().y;
  m_Rigidbody->setVelocity(v);
}

}  // namespace ravo
