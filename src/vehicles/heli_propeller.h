// HeliPropeller: one rotor of a helicopter, a direct child of the object with the HeliController.
//
// Every physics step it spins HeliBlades with the engine (fraction x 600 deg/s, about local y
// for a MainRotor, local z for a TailRotor), tints BladesBlur's material with the engine, and
// plays out a blade strike: a solid body staying in the rotor's trigger volume while the engine
// is above 30 % throws a light body away, spins the helicopter (force 10 on a static wall, the
// body's mass below 10 kg), slows the engine above 75 %, shows HitParticles at the contact, and
// after more than 3 s of one strike shows PanelFinish and loads "GameMenu" 4 s later. Other
// trigger volumes touching the blades count for nothing.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class HeliController;

class HeliPropeller : public Component {
 public:
  enum class Type { MainRotor = 0, TailRotor = 1 };

  Ref<Object> PanelFinish;   // shown when a long strike ends the run
  float t = 0;               // s of the present strike
  Type RotorType = Type::MainRotor;
  Ref<Object> HeliBlades;    // what spins
  Ref<Object> HitParticles;  // an object with a ParticleSystem, moved to the contact
  Ref<Object> BladesBlur;    // optional: its renderer's material alpha follows the engine

  bool hit() const { return _hit; }
  float hitForce() const { return _hitForce; }

  static void describe(TypeBuilder<HeliPropeller>& t);

 protected:
  void onCreated() override;
  void onPhysicsStep() override;
  void onTriggerEntered(const CollisionReport& report) override;
  void onTriggerStayed(const CollisionReport& report) override;
  void onTriggerLeft(const CollisionReport& report) override;
  void onCollisionStayed(const CollisionReport& report) override;

 private:
  void strike(const CollisionReport& report);
  void particles(bool play);
  void moveParticles(const CollisionReport& report);
  void tintBlur();
  Sequence crashEnding();

  float _hitForce = 0;
  float _heliEngineForceValue = 0;
  bool _hit = false;
  Ref<HeliController> _heli;
  float _blurAlpha = -1;  // last tint given, so the material changes only when it must
};

}  // namespace ravo
