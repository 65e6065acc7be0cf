// Sound: clips made in code, sources on objects, a listener on the main camera.
//
// The game's sounds are synthesised at start (no sound files): the ClipLibrary makes each named
// clip once ("click", "engine", "skid", "impact", "footstep", "wiper", "rotor", "water", "door",
// "horn", "jet") and declares the names to the content, so scene files may refer to them.
//
// An AudioSource plays one clip at a time (play/stop, looping or not) plus any number of
// overlapping one-shots. Its playing state and position in the clip are kept here, advanced by
// game time, so a scripted headless run hears nothing yet answers isPlaying() exactly as the
// desktop does. The AudioMixer (an engine module) advances the sources every frame and mirrors
// them into a sound device: OpenAL on the desktop, none headless. No device: one log line, and
// the game goes on silent.
//
// Frame: our left-handed world (x right, y up, z forward) is turned into OpenAL's right-handed
// one by flipping z. Distances in metres; volume 0..1 (gain); pitch 1 = as recorded.
//
// Sections: clips, source, listener, mixer, registration.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/core/world.h"

namespace ravo {

// ============================================================================ clips

struct AudioClip {
  std::string name;
  int sampleRate = 22050;          // samples per second
  std::vector<int16_t> samples;    // mono
  double seconds() const { return samples.empty() ? 0 : static_cast<double>(samples.size()) / sampleRate; }
};

class ClipLibrary {
 public:
  ClipLibrary();                                 // synthesises every clip of the game
  const AudioClip* clip(std::string_view name) const;  // null for an unknown name
  std::vector<std::string> names() const;
  void declareTo(Content& content) const;        // so SoundRef fields accept the names
  // Tells this library apart from every other made in the run, even one at the same address:
  // what a source's resolved clip remembers it came from.
  uint64_t serial() const { return serial_; }

 private:
  std::map<std::string, AudioClip, std::less<>> clips_;
  uint64_t serial_;
};

// A clip name resolved in a library, kept so a source playing on does not look it up by name
// every frame; looked up again when the name or the library changes.
struct ResolvedClip {
  uint64_t library = 0;            // ClipLibrary::serial, 0 = not resolved
  std::string name;
  const AudioClip* clip = nullptr;
  const AudioClip* in(const ClipLibrary& clips, std::string_view wanted);
};

// ============================================================================ source

class AudioSource : public Component {
 public:
  SoundRef clip;
  float volume = 1;            // 0..1
  float pitch = 1;             // playback speed, > 0
  bool loop = false;
  bool playOnAwake = false;    // starts when first enabled
  float spatialBlend = 1;      // 0 = heard the same everywhere, 1 = placed in the world
  float minDistance = 1;       // m: full volume within
  float maxDistance = 200;     // m: no further fall-off beyond

  void Play();                 // from the start
  void Stop();
  void playOneShot(std::string_view clipName, float volumeScale = 1);  // overlaps, never loops
  bool isPlaying() const { return playing_; }
  double time() const { return time_; }   // seconds into the clip

  static void describe(TypeBuilder<AudioSource>& t);

 protected:
  void onEnabled() override;
  void onDisabled() override;

 private:
  friend class AudioMixer;
  struct OneShot {
    std::string clip;
    float volume;
    double time = 0;
    uint64_t serial = 0;       // names it to the mixer
    ResolvedClip resolved;
  };
  bool playing_ = false;
  bool restart_ = false;       // Play() since the mixer last looked
  double time_ = 0;
  std::vector<OneShot> oneShots_;
  uint64_t lastSerial_ = 0;
  ResolvedClip resolved_;      // of `clip`
};

// ============================================================================ listener

// Where the player hears from: put it on the main camera. The first live one counts.
class AudioListener : public Component {
 public:
  static void describe(TypeBuilder<AudioListener>&) {}
};

// ============================================================================ mixer

// What plays the sound. Voices are the device's handles for one playing clip.
class SoundDevice {
 public:
  virtual ~SoundDevice() = default;
  virtual uint64_t play(const AudioClip& clip, bool loop, double offsetSeconds) = 0;  // 0 on failure
  virtual void update(uint64_t voice, const Vec3& position, bool placed, float gain, float pitch, float minDistance,
                      float maxDistance) = 0;
  virtual bool finished(uint64_t voice) = 0;
  virtual void stop(uint64_t voice) = 0;
  virtual void listener(const Vec3& position, const Vec3& forward, const Vec3& up) = 0;
};

// OpenAL on the default output; null (with one log line) when there is no device.
std::unique_ptr<SoundDevice> openSoundDevice();

class AudioMixer final : public EngineModule {
 public:
  // device may be null: silent, with every source's state still kept.
  AudioMixer(World& world, const ClipLibrary& clips, std::unique_ptr<SoundDevice> device);
  ~AudioMixer() override;

  ModuleSlot slot() const override { return ModuleSlot::Audio; }
  void advance(float seconds) override;  // step 4: sources' time, voices, listener
  int voicesPlaying() const { return static_cast<int>(voices_.size()); }
  const ClipLibrary& clips() const { return clips_; }

 private:
  // A playing clip of a source: its main clip (serial 0) or one of its one-shots.
  struct Voice {
    Ref<AudioSource> source;
    uint64_t serial = 0;
    uint64_t id = 0;         // the device's handle
  };
  bool advanceSource(AudioSource& s, float seconds);  // true when it was (re)started
  void mirror(AudioSource& s, bool restarted);
  bool wanted(const Voice& v) const;                  // still playing on a live source
  Voice* find(const AudioSource& s, uint64_t serial);

  World& world_;
  const ClipLibrary& clips_;
  std::unique_ptr<SoundDevice> device_;
  std::vector<Voice> voices_;
  std::vector<AudioSource*> sources_;  // this frame's, kept so the per-frame look-up allocates nothing
};

// ============================================================================ registration

void registerAudioTypes();

}  // namespace ravo
