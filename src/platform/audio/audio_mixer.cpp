/*
 * Each advance moves the clocks of the sources it finds by game time and then, if there is a
 * device, brings the device's voices into line with them. State flows one way: the clock decides
 * when a clip ends, and the device is not asked. For each source advanceSource must run before
 * mirror, which dereferences the clips it resolved. A last sweep stops and forgets the voices that
 * wanted() turns down.
 */
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/audio/audio.h"

namespace ravo {

AudioMixer::AudioMixer(World& world, const ClipLibrary& clips, std::unique_ptr<SoundDevice> device)
    : world_(world), clips_(clips), device_(std::move(device)) {}

AudioMixer::~AudioMixer() {
  if (!device_) return;
  for (const Voice& v : voices_) device_->stop(v.id);
}

void AudioMixer::advance(float seconds) {
  world_.findAll(sources_);
  for (AudioSource* s : sources_) {
    const bool restarted = advanceSource(*s, seconds);
    if (device_) mirror(*s, restarted);
  }
  if (!device_) return;
  // Voices of sources gone, switched off or done are given back.
  std::erase_if(voices_, [this](const Voice& v) {
    if (wanted(v)) return false;
    device_->stop(v.id);
    return true;
  });
  if (auto* listener = world_.findFirst<AudioListener>()) {
    const Object& o = listener->object();
    device_->listener(o.position(), o.forward(), o.up());
  }
}

bool AudioMixer::advanceSource(AudioSource& s, float seconds) {
  const bool restarted = std::exchange(s.restart_, false);
  const auto dt = static_cast<double>(seconds);
  if (s.playing_) {
    const AudioClip* main = s.resolved_.in(clips_, s.clip.name);
    if (!main) {
      s.Stop();  // a clip name the library does not have plays nothing
    } else {
      // On the frame of a restart the time stays at 0, so mirror starts the new voice at the very
      // beginning of the clip.
      if (!restarted) s.time_ += dt * static_cast<double>(std::max(s.pitch, 0.01f));
      if (s.time_ >= main->seconds()) {
        // The overshoot is kept when looping: 1.03 s into a 1 s clip becomes 0.03 s. The length
        // test keeps an empty clip from reaching fmod with a zero divisor.
        if (s.loop && main->seconds() > 0)
          s.time_ = std::fmod(s.time_, main->seconds());
        else
          s.Stop();
      }
    }
  }
  for (AudioSource::OneShot& shot : s.oneShots_) shot.time += dt;
  std::erase_if(s.oneShots_, [&](AudioSource::OneShot& shot) {
    const AudioClip* c = shot.resolved.in(clips_, shot.clip);
    return !c || shot.time >= c->seconds();
  });
  return restarted;
}

bool AudioMixer::wanted(const Voice& v) const {
  const AudioSource* s = v.source.get();
  if (!s || !s->isActiveAndEnabled()) return false;
  if (v.serial == 0) return s->isPlaying();
  return std::any_of(s->oneShots_.begin(), s->oneShots_.end(), [&](const auto& shot) { return shot.serial == v.serial; });
}

AudioMixer::Voice* AudioMixer::find(const AudioSource& s, uint64_t serial) {
  for (Voice& v : voices_)
    if (v.source.get() == &s && v.serial == serial) return &v;
  return nullptr;
}

void AudioMixer::mirror(AudioSource& s, bool restarted) {
  const bool placed = s.spatialBlend >= 0.5f;
  const Vec3 at = s.object().position();
  // The clips were resolved by advanceSource just before: what still plays has one.
  auto voiceFor = [&](uint64_t serial, const AudioClip& clip, bool loop, double offset) -> Voice* {
    if (Voice* v = find(s, serial)) return v;
    const uint64_t id = device_->play(clip, loop, offset);
    // A refused voice is not recorded, so the next frame tries again, and a main clip then joins
    // at its current time_.
    if (!id) return nullptr;
    voices_.push_back({&s, serial, id});
    return &voices_.back();
  };
  if (restarted)
    if (Voice* old = find(s, 0)) {
      device_->stop(old->id);
      // With the source cleared, find() passes this entry over and voiceFor below starts a fresh
      // voice instead of reusing the stopped one.
      old->source = nullptr;  // dropped by the next sweep
    }
  if (s.playing_)
    if (Voice* v = voiceFor(0, *s.resolved_.clip, s.loop, s.time_))
      device_->update(v->id, at, placed, s.volume, s.pitch, s.minDistance, s.maxDistance);
  for (const AudioSource::OneShot& shot : s.oneShots_)
    if (Voice* v = voiceFor(shot.serial, *shot.resolved.clip, false, 0))
      device_->update(v->id, at, placed, s.volume * shot.volume, s.pitch, s.minDistance, s.maxDistance);
}

}  // namespace ravo
