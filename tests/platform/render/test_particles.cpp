// Particle systems simulated by their engine module in the frame order: emission at the rate,
// lifetime, the emission switch and stop, world and local space, the size curve, the digest.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/core/register_core_types.h"
#include "platform/core/world.h"
#include "platform/render/particles.h"
#include "platform/render/render.h"
#include "platform/render/water.h"

namespace ravo {
namespace {

// The system spawns 100 a second that live 0.5 s, so about 50 are alive once it has run that long,
// and with speed 0 they stay where they were born. Tests change just the fields they are about and
// then let frames pass with seconds().
class Particles : public ::testing::Test {
 protected:
  void SetUp() override {
    registerCoreTypes();
    registerRenderTypes();
    world.addModule(&module);
    emitter = world.createObject("Emitter");
    system = emitter->addComponent<ParticleSystem>();
    system->rate = 100;
    system->lifetime = 0.5f;
    system->speed = 0;
  }
  // Runs whole frames of 0.02 s, fifty to a second. The added half rounds to the nearest frame,
  // since the cast alone would drop one whenever the product lands just under a whole number: 0.02
  // gives 1 frame, 0.3 gives 15.
  void seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 50 + 0.5); ++i) world.runFrame(0.02);
  }
  // The module is built from the world, so the world has to be declared before it.
  World world{ProjectSettings{}, Content(std::filesystem::temp_directory_path())};
  ParticleModule module{world};
  Object* emitter = nullptr;
  ParticleSystem* system = nullptr;
};

TEST_F(Particles, NothingUntilPlayedThenTheRateTimesTheLifetimeLive) {
  seconds(1);
  EXPECT_TRUE(system->particles().empty());
  system->play();
  seconds(0.2);
  // Ten frames at two particles each. The tolerance of 2 is one frame's emission.
  EXPECT_NEAR(static_cast<double>(system->particles().size()), 20, 2);
  seconds(2);
  EXPECT_NEAR(static_cast<double>(system->particles().size()), 50, 2);  // 100 a second living 0.5 s
  for (const Particle& p : system->particles()) EXPECT_LT(p.age, 0.5f + 1e-4f);
}

TEST_F(Particles, TheEmissionSwitchAndStopLetTheLiveOnesDieOut) {
  system->play();
  seconds(1);
  system->emitting = false;
  // Longer than the 0.5 s lifetime, so even a particle born in the last emitting frame has died.
  seconds(0.6);
  EXPECT_TRUE(system->particles().empty());
  // Switched off is not stopped: the system still plays, and turning emitting back on resumes it
  // without another play().
  EXPECT_TRUE(system->isPlaying());
  system->emitting = true;
  seconds(0.3);
  EXPECT_FALSE(system->particles().empty());
  system->stop();
  seconds(0.6);
  EXPECT_TRUE(system->particles().empty());
}

TEST_F(Particles, WorldSpaceParticlesStayBehindAMovingEmitterLocalOnesGoWithIt) {
  // With room for one, front() stays the particle born before the emitter moved.
  system->maxParticles = 1;
  system->play();
  seconds(0.1);
  ASSERT_EQ(system->particles().size(), 1u);
  emitter->setPosition({10, 0, 0});
  seconds(0.02);
  EXPECT_NEAR(system->worldPositionOf(system->particles().front()).x, 0, 1e-4f);
  system->worldSpace = false;
  // Drops the particle born in world space, so the next one is born under the local setting, with
  // the emitter at x 10.
  system->clear();
  seconds(0.1);
  emitter->setPosition({20, 0, 0});
  seconds(0.02);
  EXPECT_NEAR(system->worldPositionOf(system->particles().front()).x, 20, 1e-4f);
}

TEST_F(Particles, ParticlesMoveAtTheirSpeedAndFall) {
  system->speed = 5;
  system->spread = 0;
  system->direction = {0, 0, 1};
  system->gravity = 10;
  system->maxParticles = 1;
  system->play();
  seconds(0.02);
  ASSERT_EQ(system->particles().size(), 1u);
  // The particle may already have aged and moved in its first frame, so travel is measured from
  // this age on.
  const float age = system->particles().front().age;
  seconds(0.2);
  const Particle& p = system->particles().front();
  EXPECT_NEAR(p.position.z, 5 * (p.age - age), 0.05f);
  // 0.2 s at gravity 10 adds about -2 to the vertical speed.
  EXPECT_LT(p.velocity.y, -1.9f);
}

TEST_F(Particles, SizeFollowsItsCurveOverLifeAndColourFades) {
  system->sizeOverLife = {{0, 0.25f}, {0.85f, 1}};
  system->sizeMultiplier = 3;
  EXPECT_NEAR(system->sizeAt(0), 0.75f, 1e-5f);
  // 0.425 is halfway to the key at 0.85, so the curve gives 0.625 before the multiplier. Past the
  // last key it holds that key's value, 1.
  EXPECT_NEAR(system->sizeAt(0.425f), 3 * 0.625f, 1e-5f);
  EXPECT_NEAR(system->sizeAt(1), 3, 1e-5f);
  EXPECT_NEAR(system->colorAt(0.5f).a, 0.5f, 1e-5f);
}

TEST_F(Particles, NumbersThatAreNotNumbersMakeNoEndlessOrLostParticles) {
  // Every ordered comparison with NaN is false, so an age check alone would never end such a
  // particle.
  system->lifetime = std::nanf("");
  system->play();
  seconds(0.5);
  EXPECT_TRUE(system->particles().empty());
  system->lifetime = 0.5f;
  system->speed = std::nanf("");
  system->gravity = INFINITY;
  system->direction = {0, 0, 0};
  seconds(0.5);
  ASSERT_FALSE(system->particles().empty());
  for (const Particle& p : system->particles()) EXPECT_TRUE(p.position.isFinite());
}

TEST_F(Particles, TheDigestSeesThem) {
  const uint64_t before = world.digest();
  system->play();
  seconds(0.1);
  EXPECT_NE(world.digest(), before);
}

TEST(WaterLook, TheShoreFadesByDepth) {
  Water water;
  water.shoreDepth = 2;
  EXPECT_EQ(water.colorAt(-1).a, 0.0f);
  EXPECT_EQ(water.colorAt(0).a, 0.0f);
  // Depth 1 is half of shoreDepth, hence half the deep colour's alpha. The fade is clamped at both
  // ends, to zero above the water and to the full colour beyond 2.
  EXPECT_NEAR(water.colorAt(1).a, water.deepColor.a * 0.5f, 1e-5f);
  EXPECT_NEAR(water.colorAt(5).a, water.deepColor.a, 1e-5f);
  EXPECT_NEAR(water.colorAt(5).b, water.deepColor.b, 1e-5f);
  EXPECT_NE(water.waveAt(3, 4, 0), water.waveAt(3, 4, 1)) << "the waves move";
  EXPECT_LE(std::abs(water.waveAt(3, 4, 1)), water.waveHeight + 1e-5f);
}

}  // namespace
}  // namespace ravo
