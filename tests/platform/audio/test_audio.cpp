#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/audio.h"
#include "platform/core/object.h"
#include "support/temp_content.h"
#include "support/test_components.h"

namespace ravo {
namespace {

// Remembers what the mixer asked of a device.
class FakeDevice final : public SoundDevice {
 public:
  int started = 0, stopped = 0;
  std::map<uint64_t, std::string> live;
  const AudioClip* lastClip = nullptr;
  uint64_t play(const AudioClip& clip, bool, double) override {
    ++started;
    lastClip = &clip;
    live[++last] = clip.name;
    return last;
  }
  void update(uint64_t, const Vec3&, bool, float, float, float, float) override {}
  bool finished(uint64_t) override { return false; }
  void stop(uint64_t voice) override {
    stopped += static_cast<int>(live.erase(voice));
  }
  void listener(const Vec3&, const Vec3&, const Vec3&) override {}
  uint64_t last = 0;
};

TEST(Clips, EverySoundIsMadeAndAudible) {
  const ClipLibrary clips;
  for (const char* name : {"click", "engine", "skid", "impact", "footstep", "wiper", "rotor", "water", "door", "horn", "jet"}) {
    const AudioClip* c = clips.clip(name);
    ASSERT_NE(c, nullptr) << name;
    EXPECT_GT(c->seconds(), 0.02) << name;
    double energy = 0;
    for (int16_t s : c->samples) energy += std::abs(static_cast<double>(s));
    EXPECT_GT(energy / static_cast<double>(c->samples.size()), 300.0) << name << " is (nearly) silent";
  }
  EXPECT_EQ(clips.clip("nope"), nullptr);
}

class Mixing : public ::testing::Test {
 protected:
  void SetUp() override {
    test::registerTestTypes();
    registerAudioTypes();
    clips.declareTo(world.content());
    auto owned = std::make_unique<FakeDevice>();
    device = owned.get();
    mixer = std::make_unique<AudioMixer>(world, clips, std::move(owned));
    world.addModule(mixer.get());
    source = world.createObject("Speaker")->addComponent<AudioSource>();
    source->clip.name = "wiper";  // 0.6 s
  }
  void TearDown() override {
    world.unloadScene();
    world.removeModule(mixer.get());
  }
  void seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 100 + 0.5); ++i) world.runFrame(0.01);
  }

  test::TempContent content;
  World world{content.project(), Content(content.root())};
  ClipLibrary clips;
  FakeDevice* device = nullptr;
  std::unique_ptr<AudioMixer> mixer;
  AudioSource* source = nullptr;
};

TEST_F(Mixing, AClipPlaysForItsLengthThenStops) {
  source->Play();
  seconds(0.5);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(device->live.size(), 1u);
  seconds(0.2);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(device->live.empty());
}

TEST_F(Mixing, PitchChangesTheLengthAndLoopsGoOn) {
  source->pitch = 2;
  source->Play();
  seconds(0.35);
  EXPECT_FALSE(source->isPlaying());
  source->loop = true;
  source->Play();
  seconds(3);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(device->live.size(), 1u);  // one voice, looping
}

TEST_F(Mixing, OneShotsOverlapAndSwitchingOffSilencesAll) {
  source->loop = true;
  source->Play();
  source->playOneShot("click");
  source->playOneShot("click");
  seconds(0.02);
  EXPECT_EQ(device->live.size(), 3u);
  source->object().setActive(false);
  seconds(0.02);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(device->live.empty());
}

TEST_F(Mixing, ADestroyedSourceGivesItsVoiceBack) {
  source->loop = true;
  source->Play();
  seconds(0.05);
  world.destroy(&source->object());
  seconds(0.05);
  EXPECT_TRUE(device->live.empty());
  EXPECT_EQ(device->started, device->stopped);
}

// The mixer keeps its list of sources from frame to frame: each frame it must hold exactly the
// live ones, each once, whatever came, went or was switched off in the frames between or during
// a frame's handlers (a source switched off in onFrame is not advanced in that frame's mix).
TEST_F(Mixing, EachLiveSourceAdvancesOnceAFrameAsSourcesComeAndGo) {
  source->loop = true;
  source->Play();
  AudioSource* gone = world.createObject("Gone")->addComponent<AudioSource>();
  gone->clip.name = "wiper";
  gone->loop = true;
  gone->Play();
  seconds(0.1);
  world.destroy(&gone->object());
  Object* late = world.createObject("Late");
  auto* lateSource = late->addComponent<AudioSource>();
  lateSource->clip.name = "wiper";
  lateSource->loop = true;
  lateSource->Play();
  seconds(0.1);
  Object* switching = world.createObject("Switching");
  auto* switched = switching->addComponent<AudioSource>();
  switched->clip.name = "wiper";
  switched->loop = true;
  switched->Play();
  switching->addComponent<test::Recorder>()->deactivateSelfInFrame = true;  // off in its first onFrame
  seconds(0.1);
  // A source's time counts from the frame after Play (the first only starts it); 0.6 s loops.
  EXPECT_NEAR(source->time(), 0.29, 1e-6);
  EXPECT_NEAR(lateSource->time(), 0.19, 1e-6);
  EXPECT_FALSE(switched->isPlaying());
  EXPECT_EQ(switched->time(), 0);
  EXPECT_EQ(device->live.size(), 2u);
}

// A playing source keeps the clip it found by name: a new name (or an unknown one) must count
// from the next frame on.
TEST_F(Mixing, ANewClipNameCountsAtOnce) {
  source->Play();
  seconds(0.3);
  source->clip.name = "click";  // 0.05 s: already past its end
  seconds(0.01);
  EXPECT_FALSE(source->isPlaying());
  source->clip.name = "wiper";
  source->Play();
  seconds(0.1);
  source->clip.name = "no such clip";
  seconds(0.01);
  EXPECT_FALSE(source->isPlaying());
}

// A source heard through one mixer and then another plays the other's clips, not the ones it
// found in the first library.
TEST_F(Mixing, AnotherLibraryIsLookedUpAfresh) {
  source->loop = true;
  source->Play();
  seconds(0.05);
  EXPECT_EQ(device->lastClip, clips.clip("wiper"));
  const ClipLibrary other;
  auto owned = std::make_unique<FakeDevice>();
  FakeDevice* second = owned.get();
  AudioMixer next(world, other, std::move(owned));
  world.removeModule(mixer.get());
  world.addModule(&next);
  source->Play();
  seconds(0.05);
  EXPECT_EQ(second->lastClip, other.clip("wiper"));
  world.removeModule(&next);
  world.addModule(mixer.get());
}

TEST_F(Mixing, WithoutADeviceTheStateIsStillKept) {
  AudioMixer silent(world, clips, nullptr);
  world.removeModule(mixer.get());
  world.addModule(&silent);
  source->Play();
  seconds(0.3);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.29, 0.02);
  seconds(0.4);
  EXPECT_FALSE(source->isPlaying());
  world.removeModule(&silent);
  world.addModule(mixer.get());
}

}  // namespace
}  // namespace ravo
