/*
 * Runs one rotor from two sides that meet in shared strike state. Trigger callbacks detect a solid
 * body among the blades and set the hit flag, the spin force and the strike time; the physics step
 * reads the first two to turn the helicopter and slow its engine, then spins and tints the blades.
 * The engine force belongs to the parent's controller and is changed there directly, so each rotor
 * on that parent acts on the same engine.
 */
#include "vehicles/heli_propeller.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/collider_components.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/particles.h"
#include "platform/render/render.h"
#include "vehicles/heli_controller.h"

namespace ravo {

namespace {
constexpr float kSpinDegreesPerSecond = 600;  // blades at full engine
constexpr float kStrikeSeconds = 3;           // a strike longer than this ends the run
// The cast is unchecked, so a reported collider must really be a Collider; a report with none
// counts as not solid.
bool solid(const CollisionReport& r) { return r.collider && !static_cast<const Collider*>(r.collider)->isTrigger; }
}  // namespace

void HeliPropeller::describe(TypeBuilder<HeliPropeller>& t) {
  t.field("PanelFinish", &HeliPropeller::PanelFinish).field("t", &HeliPropeller::t, "s");
  t.field("RotorType", &HeliPropeller::RotorType).field("HeliBlades", &HeliPropeller::HeliBlades);
  t.field("HitParticles", &HeliPropeller::HitParticles).field("BladesBlur", &HeliPropeller::BladesBlur);
}

void HeliPropeller::onCreated() {
  Object* parent = object().parent();
  _heli = parent ? parent->getComponent<HeliController>() : nullptr;
  if (!_heli)
    logError("HeliPropeller on " + world().pathOf(&object()) + ": its parent has no HeliController; the rotor stays still");
}

void HeliPropeller::onPhysicsStep() {
  if (!_heli) return;
  HeliController& heli = *_heli;
  const float dt = world().clock().deltaTime;
  _heliEngineForceValue = heli.GetEngineForceValue();
  // The spin outlasts the contact while the force runs down by 6 per second: 10 lasts about 1.7 s,
  // 3 about half a second.
  if (_hitForce > 0) {
    heli.RotateAround(_hitForce);
    _hitForce -= 6 * dt;
  }
  if (_hit && heli.CurEngineForce > 0.75f * heli.MaxEngineForce) heli.CurEngineForce -= 0.6f * heli.MaxEngineForce * dt;
  if (HeliBlades) {
    // Full engine and a 0.02 s step give 12 degrees.
    const float degrees = _heliEngineForceValue * kSpinDegreesPerSecond * dt;
    HeliBlades->rotate(RotorType == Type::MainRotor ? Vec3{0, degrees, 0} : Vec3{0, 0, degrees});
  }
  tintBlur();
}

void HeliPropeller::tintBlur() {
  if (!BladesBlur) return;
  auto* renderer = BladesBlur->getComponent<MeshRenderer>();
  auto* materials = world().service<MaterialLibrary>();
  if (!renderer || renderer->materials.empty() || !materials) return;
  // Runs from -0.2 with the engine stopped to 0.8 at full. The stored start value of -1 is far
  // from both, so the first pass sets the colour.
  const float alpha = _heliEngineForceValue - 0.2f;
  if (std::abs(alpha - _blurAlpha) < 0.01f) return;
  _blurAlpha = alpha;
  materials->setColor(renderer->materials.front().name, {1, 1, 1, alpha});
}

void HeliPropeller::onTriggerEntered(const CollisionReport&) { t = 0; }

void HeliPropeller::onTriggerStayed(const CollisionReport& report) {
  if (!solid(report) || !_heli) return;
  strike(report);
  moveParticles(report);
}

void HeliPropeller::onTriggerLeft(const CollisionReport& report) {
  if (!solid(report)) return;
  _hit = false;
  particles(false);
}

void HeliPropeller::onCollisionStayed(const CollisionReport& report) { moveParticles(report); }

void HeliPropeller::strike(const CollisionReport& report) {
  const float fraction = _heli->GetEngineForceValue();
  const float dt = world().clock().deltaTime;
  if (fraction > 0.3f) {
    _hit = true;
    particles(true);
    t += dt;
    if (t > kStrikeSeconds) startSequence(crashEnding());
    // No attached body means a fixed obstacle. A body of mass 4 sets the force to 4, while one of
    // 10 or more leaves it as it was.
    RigidBody* body = static_cast<const Collider*>(report.collider)->attachedBody();
    if (!body) _hitForce = 10;
    else if (body->mass < 10) _hitForce = body->mass;
    if (body) {
      // Pushed on every step of the strike, whatever the body's mass: at a fraction of 0.8 that is
      // 80 sideways and 80 up.
      body->addForce(-object().right() * (fraction * 100));
      body->addForce(Vec3::up() * (fraction * 100));
    }
  }
  // Comes after the play call above, so between 0.3 and 0.5 the strike still counts but the
  // particles end the step stopped.
  if (fraction < 0.5f) particles(false);
}

void HeliPropeller::particles(bool play) {
  ParticleSystem* system = HitParticles ? HitParticles->getComponent<ParticleSystem>() : nullptr;
  if (!system) return;
  if (play) system->play();
  else system->stop();
}

// Triggers report no contact points: the strike shows where the other collider is nearest the
// rotor's hub, found with a ray from the hub towards the other object.
void HeliPropeller::moveParticles(const CollisionReport& report) {
  if (!HitParticles) return;
  if (!report.contacts.empty()) {
    HitParticles->setPosition(report.contacts.front().point);
    return;
  }
  auto* physics = world().service<PhysicsModule>();
  if (!physics || !report.other) return;
  const Vec3 hub = object().position();
  const Vec3 towards = report.other->position() - hub;
  // With the other object's origin at the hub there is no direction to normalize.
  if (towards.lengthSquared() < kEpsilon) return;
  // The ray ends at the other object's origin. If it meets another collider first, or nothing, the
  // particles stay where they were.
  if (auto hit = physics->raycast(hub, towards.normalized(), towards.length()); hit && hit->collider == report.collider)
    HitParticles->setPosition(hit->point);
}

// Every step of a long strike starts one: each shows the same panel and loads the same scene.
Sequence HeliPropeller::crashEnding() {
  if (PanelFinish) PanelFinish->setActive(true);
  co_await waitSeconds(4);
  world().requestScene("GameMenu");
}

}  // namespace ravo
