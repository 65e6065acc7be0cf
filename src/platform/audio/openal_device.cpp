// The sound device on OpenAL Soft: one buffer per clip, one source per playing voice.
#include <AL/al.h>
#include <AL/alc.h>

#include <map>

#include "platform/core/log.h"
#include "platform/audio/audio.h"

namespace ravo {

namespace {

// OpenAL is right-handed with -z forward; our world is left-handed with +z forward.
ALfloat flipZ(float z) { return -z; }

// Voice handles are keys of voices_, counted upwards and not reused. A late update or stop for a
// voice already given back finds no entry and does nothing, which the mixer relies on when it
// stops a restarted voice twice.
class OpenAlDevice final : public SoundDevice {
 public:
  OpenAlDevice(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {
    // Needs a current context, which openSoundDevice sets before constructing this. With OpenAL's
    // default roll-off the gain is the reference distance over the distance: a reference of 1 m
    // gives 0.1 at 10 m.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  }
  ~OpenAlDevice() override {
    // Sources go before buffers, because OpenAL refuses to delete a buffer still attached to a
    // source. The context is then released before it is destroyed, and the device closes last.
    for (auto& [id, source] : voices_) alDeleteSources(1, &source);
    for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  uint64_t play(const AudioClip& clip, bool loop, double offsetSeconds) override {
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return 0;  // out of voices: this sound is skipped
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer(clip)));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_SEC_OFFSET, static_cast<ALfloat>(offsetSeconds));
    alSourcePlay(source);
    // Raised before use, so the first handle is 1 and 0 can only mean failure.
    voices_[++lastVoice_] = source;
    return lastVoice_;
  }

  void update(uint64_t voice, const Vec3& p, bool placed, float gain, float pitch, float minDistance,
              float maxDistance) override {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    const ALuint s = it->second;
    // A sound that is not placed sits at the origin relative to the listener, so it moves along
    // with the listener and distance does not weaken it.
    alSourcei(s, AL_SOURCE_RELATIVE, placed ? AL_FALSE : AL_TRUE);
    if (placed)
      alSource3f(s, AL_POSITION, p.x, p.y, flipZ(p.z));
    else
      alSource3f(s, AL_POSITION, 0, 0, 0);
    alSourcef(s, AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
    alSourcef(s, AL_PITCH, std::clamp(pitch, 0.05f, 4.0f));
    alSourcef(s, AL_REFERENCE_DISTANCE, std::max(minDistance, 0.01f));
    // Keeps the far limit from falling below the near one: a minimum of 5 with a maximum of 2
    // gives 5.
    alSourcef(s, AL_MAX_DISTANCE, std::max(maxDistance, minDistance));
  }

  bool finished(uint64_t voice) override {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return true;
    ALint state = 0;
    alGetSourcei(it->second, AL_SOURCE_STATE, &state);
    return state == AL_STOPPED;
  }

  void stop(uint64_t voice) override {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    alSourceStop(it->second);
    alDeleteSources(1, &it->second);
    voices_.erase(it);
  }

  void listener(const Vec3& p, const Vec3& forward, const Vec3& up) override {
    alListener3f(AL_POSITION, p.x, p.y, flipZ(p.z));
    const ALfloat orientation[] = {forward.x, forward.y, flipZ(forward.z), up.x, up.y, flipZ(up.z)};
    alListenerfv(AL_ORIENTATION, orientation);
  }

 private:
  // Uploads a clip on its first use and finds it by address afterwards, so a clip must keep its
  // address and samples while the device lives.
  ALuint buffer(const AudioClip& clip) {
    auto it = buffers_.find(&clip);
    if (it != buffers_.end()) return it->second;
    ALuint b = 0;
    alGenBuffers(1, &b);
    // The size is in bytes, so 22050 mono samples make 44100. OpenAL copies the data.
    alBufferData(b, AL_FORMAT_MONO16, clip.samples.data(), static_cast<ALsizei>(clip.samples.size() * sizeof(int16_t)),
                 clip.sampleRate);
    buffers_[&clip] = b;
    return b;
  }

  ALCdevice* device_;
  ALCcontext* context_;
  std::map<const AudioClip*, ALuint> buffers_;
  std::map<uint64_t, ALuint> voices_;
  uint64_t lastVoice_ = 0;
};

}  // namespace

std::unique_ptr<SoundDevice> openSoundDevice() {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    logWarning("no sound device: the game goes on silent");
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  // Each failure path gives back what was opened so far; on success the OpenAlDevice takes over
  // both handles.
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    logWarning("the sound device did not start: the game goes on silent");
    return nullptr;
  }
  return std::make_unique<OpenAlDevice>(device, context);
}

}  // namespace ravo
