// ParticleSystem: an emitter of small camera-facing quads, and the module that moves them.
//
// A system emits `rate` particles per second while it plays and its emission is on, each at the
// object's position, leaving in a cone of `spread` degrees about the object's +y (`direction`
// in the object's axes) at `speed` m/s, living `lifetime` seconds, falling with `gravity` m/s².
// Size and colour follow the particle's life: size = sizeMultiplier x the `sizeOverLife` curve
// (keys of (life 0..1, factor), linear between them, flat outside), colour from startColor to
// endColor. Particles in world space stay where they were emitted when the object moves; in
// local space they move with it. At most `maxParticles` live at once.
//
// play() starts emitting (and simulating), stop() stops emitting and lets the live particles
// die out; the emission switch (`emitting`) turns emission off without stopping a system (a
// boat's spray while idle). The ParticleModule simulates every live system at step 4, after the
// animators, the same headless and on the desktop (from the world's seeded random numbers), and
// puts the particles into the digest; the desktop back end draws each system in one batch.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/module_order.h"
#include "platform/core/reflection.h"

namespace ravo {

struct Particle {
  Vec3 position;   // world, or the object's frame in local space, m
  Vec3 velocity;   // m/s, in the same frame
  float age = 0;   // s
  float lifetime = 1;
  float life() const { return lifetime > 0 ? age / lifetime : 1; }  // 0..1
};

class ParticleSystem : public Component {
 public:
  float rate = 20;                  // particles per second
  float lifetime = 1;               // s
  float speed = 2;                  // m/s at emission
  float spread = 20;                // deg: half-angle of the emission cone
  Vec3 direction{0, 1, 0};          // emission axis, object frame
  float gravity = 0;                // m/s² downwards
  float sizeMultiplier = 0.3f;      // m
  std::vector<Vec2> sizeOverLife{{0, 1}, {1, 1}};  // (life 0..1, factor)
  Color startColor = Color::white();
  Color endColor{1, 1, 1, 0};
  bool worldSpace = true;
  bool playOnAwake = false;
  bool emitting = true;             // the emission switch
  int maxParticles = 1000;
  MaterialRef material;             // drawn with it (its colour times the particle's), else plain

  void play();
  void stop();                      // no new particles; live ones die out
  void clear();                     // every particle gone at once
  bool isPlaying() const { return playing_; }
  const std::vector<Particle>& particles() const { return particles_; }
  float sizeAt(float life) const;   // m
  Color colorAt(float life) const;
  Vec3 worldPositionOf(const Particle& p) const;

  void simulate(float dt);          // one step of emission and motion

  static void describe(TypeBuilder<ParticleSystem>& t);

 protected:
  void onEnabled() override;
  void onDisabled() override;

 private:
  void emit(int count);
  bool playing_ = false;
  float owed_ = 0;                  // fractions of a particle carried to the next step
  std::vector<Particle> particles_;
};

// The live particle systems of a world, kept by their enabled handlers; in no set order.
const std::vector<ParticleSystem*>& liveParticleSystems(const World& world);

class ParticleModule final : public EngineModule {
 public:
  explicit ParticleModule(World& world) : world_(world) {}
  ModuleSlot slot() const override { return ModuleSlot::Particles; }
  void advance(float seconds) override;
  void addToDigest(uint64_t& digest) const override;

 private:
  World& world_;
};

}  // namespace ravo
