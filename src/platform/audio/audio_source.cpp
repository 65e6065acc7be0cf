/*
 * Keeps what a source is playing as plain state and calls no sound device itself. Play, Stop and
 * playOneShot only change flags, the clip position and the one-shot list, which AudioMixer, a
 * friend, reads and advances on its next frame.
 */
#include "platform/core/object.h"
#include "platform/audio/audio.h"

namespace ravo {

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
  t.field("clip", &AudioSource::clip);
  t.field("volume", &AudioSource::volume);
  t.field("pitch", &AudioSource::pitch);
  t.field("loop", &AudioSource::loop);
  t.field("playOnAwake", &AudioSource::playOnAwake);
  t.field("spatialBlend", &AudioSource::spatialBlend);
  t.field("minDistance", &AudioSource::minDistance, "m");
  t.field("maxDistance", &AudioSource::maxDistance, "m");
  t.operation("Play", &AudioSource::Play);
  t.operation("Stop", &AudioSource::Stop);
}

void AudioSource::Play() {
  if (clip.empty()) return;
  playing_ = true;
  // Set even when already playing, so that the mixer replaces the running voice rather than
  // letting it play on.
  restart_ = true;
  time_ = 0;
}

void AudioSource::Stop() {
  playing_ = false;
  time_ = 0;
}

void AudioSource::playOneShot(std::string_view clipName, float volumeScale) {
  if (!isActiveAndEnabled() || clipName.empty()) return;
  // Serials start at 1 because the mixer uses 0 for the main clip.
  oneShots_.push_back({std::string(clipName), volumeScale, 0, ++lastSerial_, {}});
}

void AudioSource::onEnabled() {
  if (playOnAwake) Play();
}

void AudioSource::onDisabled() {
  // A source switched off falls silent, one-shots included.
  playing_ = false;
  oneShots_.clear();
}

void registerAudioTypes() {
  TypeRegistry& r = typeRegistry();
  if (r.find("AudioSource")) return;
  r.component<AudioSource>("AudioSource");
  r.component<AudioListener>("AudioListener");
}

}  // namespace ravo
