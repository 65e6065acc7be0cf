/*
 * Simulates particle emitters and keeps the list of those enabled in each world. Enabling a system
 * enters it in the list and disabling removes it; ParticleModule walks that list to step the
 * systems and to add their particles to the digest. A step moves the particles, drops the expired
 * ones and then emits new ones from a carried fraction. Random numbers come from the world, so the
 * order of systems and of draws affects the result.
 */
#include "platform/render/particles.h"

#include <cstring>
#include <unordered_map>

#include "platform/core/world.h"

namespace ravo {

namespace {

// One thread runs every world; a world's entry goes when it has no live system left.
std::unordered_map<const World*, std::vector<ParticleSystem*>>& liveSystems() {
  static std::unordered_map<const World*, std::vector<ParticleSystem*>> lists;
  return lists;
}

// A direction within `spreadDeg` of `axis`, uniformly round it.
Vec3 coneDirection(const Vec3& axis, float spreadDeg, World& world) {
  // An axis without a usable length falls back to straight up; NaN fails the comparison and ends
  // there too.
  const Vec3 a = axis.normalized().lengthSquared() > 0 ? axis.normalized() : Vec3::up();
  // The cross product with up vanishes for an axis near up, so from |y| = 0.9 on the right vector
  // is used instead. The default direction (0, 1, 0) takes that path.
  const Vec3 side = std::abs(a.y) < 0.9f ? cross(a, Vec3::up()).normalized() : cross(a, Vec3::right()).normalized();
  const Vec3 other = cross(a, side);
  // Two draws per particle, tilt before turn; changing their number or order changes every later
  // result from the same seed.
  const float tilt = world.randomRange(0.0f, spreadDeg) * kDegToRad;
  const float turn = world.randomRange(0.0f, 360.0f) * kDegToRad;
  return a * std::cos(tilt) + (side * std::cos(turn) + other * std::sin(turn)) * std::sin(tilt);
}

}  // namespace

// Only settings are registered; the particles, the playing state and the carried fraction are not.
void ParticleSystem::describe(TypeBuilder<ParticleSystem>& t) {
  t.field("rate", &ParticleSystem::rate, "1/s").field("lifetime", &ParticleSystem::lifetime, "s");
  t.field("speed", &ParticleSystem::speed, "m/s").field("spread", &ParticleSystem::spread, "deg");
  t.field("direction", &ParticleSystem::direction).field("gravity", &ParticleSystem::gravity, "m/s2");
  t.field("sizeMultiplier", &ParticleSystem::sizeMultiplier, "m").field("sizeOverLife", &ParticleSystem::sizeOverLife);
  t.field("startColor", &ParticleSystem::startColor).field("endColor", &ParticleSystem::endColor);
  t.field("worldSpace", &ParticleSystem::worldSpace).field("playOnAwake", &ParticleSystem::playOnAwake);
  t.field("emitting", &ParticleSystem::emitting).field("maxParticles", &ParticleSystem::maxParticles);
  t.field("material", &ParticleSystem::material);
  t.operation("Play", &ParticleSystem::play).operation("Stop", &ParticleSystem::stop);
}

void ParticleSystem::onEnabled() {
  liveSystems()[&world()].push_back(this);
  if (playOnAwake) play();
}

// Particles and the playing state are kept, so a system enabled again carries on where it froze.
void ParticleSystem::onDisabled() {
  auto it = liveSystems().find(&world());
  if (it == liveSystems().end()) return;
  std::erase(it->second, this);
  if (it->second.empty()) liveSystems().erase(it);
}

const std::vector<ParticleSystem*>& liveParticleSystems(const World& world) {
  // Shared empty list, so that the returned reference stays valid for a world with no entry.
  static const std::vector<ParticleSystem*> none;
  auto it = liveSystems().find(&world);
  return it == liveSystems().end() ? none : it->second;
}

void ParticleSystem::play() {
  // Calling play on a playing system keeps the carried fraction, so repeated calls do not delay
  // emission.
  if (!playing_) owed_ = 0;
  playing_ = true;
}

void ParticleSystem::stop() { playing_ = false; }

// Leaves the playing state alone: a playing system goes on emitting at its next step.
void ParticleSystem::clear() {
  particles_.clear();
  owed_ = 0;
}

float ParticleSystem::sizeAt(float life) const {
  if (sizeOverLife.empty()) return sizeMultiplier;
  if (life <= sizeOverLife.front().x) return sizeMultiplier * sizeOverLife.front().y;
  // Keys must be in rising order of life. With sizeMultiplier 0.3 and keys (0, 1), (1, 0), life
  // 0.25 gives 0.3 * 0.75 = 0.225 m. Two keys at the same life make a jump: the first holds up to
  // that life, the second from just after it.
  for (size_t i = 1; i < sizeOverLife.size(); ++i) {
    const Vec2 a = sizeOverLife[i - 1], b = sizeOverLife[i];
    if (life <= b.x) return sizeMultiplier * (b.x > a.x ? lerp(a.y, b.y, (life - a.x) / (b.x - a.x)) : b.y);
  }
  return sizeMultiplier * sizeOverLife.back().y;
}

Color ParticleSystem::colorAt(float life) const { return lerp(startColor, endColor, life); }

Vec3 ParticleSystem::worldPositionOf(const Particle& p) const {
  return worldSpace ? p.position : object().transformPoint(p.position);
}

// A scene's numbers that cannot make a particle (a lifetime of NaN would live for ever) make none;
// a speed that is not a number starts it still.
void ParticleSystem::emit(int count) {
  if (!std::isfinite(lifetime) || lifetime <= 0) return;
  // In world space the direction is turned once, at emission, so turning the object later does not
  // bend particles already in flight.
  const Vec3 axis = worldSpace ? object().transformDirection(direction) : direction;
  const Vec3 origin = worldSpace ? object().position() : Vec3::zero();
  const float startSpeed = std::isfinite(speed) ? speed : 0.0f;
  const float cone = std::isfinite(spread) ? spread : 0.0f;
  // Particles over the limit are dropped, not owed: simulate has already taken them off the
  // carried fraction.
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
    const Vec3 heading = coneDirection(axis, cone, world());
    particles_.push_back({origin, heading.isFinite() ? heading * startSpeed : Vec3::zero(), 0, lifetime});
  }
}

void ParticleSystem::simulate(float dt) {
  const float g = std::isfinite(gravity) ? gravity : 0.0f;
  // In local space gravity is turned into the object's frame, so particles still fall down the
  // world when the object is tilted.
  const Vec3 fall = (worldSpace ? Vec3{0, -g, 0} : object().inverseTransformDirection({0, -g, 0})) * dt;
  for (Particle& p : particles_) {
    p.age += dt;
    // Velocity changes before position: from rest, with gravity 10 and dt 0.1, the first step
    // gives 1 m/s down and a 0.1 m drop.
    p.velocity += fall;
    p.position += p.velocity * dt;
  }
  // Expired particles go before emission to make room under maxParticles. New ones start at age 0
  // and first move in the next step.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  // Written as a negation so that a NaN rate also emits nothing.
  if (!playing_ || !emitting || !(rate > 0)) return;
  // At rate 20 and dt 0.02 each step owes 0.4: the third reaches 1.2, emits one particle and
  // carries 0.2.
  owed_ += rate * dt;
  const int count = static_cast<int>(owed_);
  owed_ -= static_cast<float>(count);
  emit(count);
}

void ParticleModule::advance(float seconds) {
  // A step must not enable or disable systems, since that would change the list being walked.
  for (ParticleSystem* system : liveParticleSystems(world_)) system->simulate(seconds);
}

void ParticleModule::addToDigest(uint64_t& digest) const {
  for (const ParticleSystem* system : liveParticleSystems(world_)) {
    for (const Particle& p : system->particles()) {
      const float values[] = {p.position.x, p.position.y, p.position.z, p.age};
      for (float v : values) {
        uint32_t bits;
        // The exact bits are mixed in, so the smallest difference in a float shows. Multiplying
        // after each xor makes the order of particles and systems count as well.
        std::memcpy(&bits, &v, sizeof bits);
        digest = (digest ^ bits) * 1099511628211ull;
      }
    }
  }
}

}  // namespace ravo
