// The game's sounds, made from sines, noise and envelopes at start-up.
#include <atomic>
#include <cmath>
#include <functional>

#include "platform/audio/audio.h"

namespace ravo {

namespace {

constexpr int kRate = 22050;
constexpr double kTau = 6.283185307179586;

// A repeatable noise source, so every run makes the same clips.
class Noise {
 public:
  double next() {
    // The state wraps modulo 2^64, which unsigned arithmetic defines, so the sequence is the same
    // on every platform.
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    // Dropping 11 bits leaves 53, which a double holds exactly. Dividing by 2^53 gives 0 up to but
    // not including 1, and the rest stretches that to -1..1.
    return static_cast<double>(state_ >> 11) / 9007199254740992.0 * 2.0 - 1.0;
  }

 private:
  uint64_t state_ = 0x9e3779b97f4a7c15ull;
};

// One-pole low-pass filter; `cutoff` in Hz.
class LowPass {
 public:
  // The share of the gap to the input closed on each sample: a cutoff of 400 Hz gives 1 -
  // exp(-0.114), about 0.108. It is worked out for kRate, so the filter must be called once per
  // sample.
  explicit LowPass(double cutoff) : a_(1.0 - std::exp(-kTau * cutoff / kRate)) {}
  double operator()(double x) { return y_ += a_ * (x - y_); }

 private:
  double a_, y_ = 0;
};

// Calls wave once per sample in time order, which the noise and filter state inside the waves
// depends on. t is in seconds and u runs from 0 to just under 1 over the clip. A fractional sample
// count is cut off: 0.35 s gives 7717 samples, not 7717.5.
AudioClip make(std::string name, double seconds, const std::function<double(double t, double u)>& wave) {
  AudioClip clip;
  clip.name = std::move(name);
  clip.sampleRate = kRate;
  const int count = static_cast<int>(seconds * kRate);
  clip.samples.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kRate;
    // Several waves can add up to more than 1, so the value is limited before scaling; the result
    // stays within ±32000 and fits an int16_t.
    const double v = std::clamp(wave(t, t / seconds), -1.0, 1.0);
    clip.samples[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(v * 32000.0));
  }
  return clip;
}

// Falls from 1 at t = 0; the click's rate of 90 leaves about 0.011 at its end, 0.05 s.
double decay(double t, double rate) { return std::exp(-t * rate); }

std::vector<AudioClip> synthesiseAll() {
  std::vector<AudioClip> clips;
  {
    Noise n;
    // Capturing the local noise by reference works because make() runs the wave to the end before
    // it returns.
    clips.push_back(make("click", 0.05, [&](double t, double) {
      return (0.6 * std::sin(kTau * 1200 * t) + 0.2 * n.next()) * decay(t, 90);
    }));
  }
  // Loops hold whole cycles of every tone, so they repeat without a click.
  clips.push_back(make("engine", 1.0, [](double t, double) {
    double v = 0;
    for (int h = 1; h <= 6; ++h) v += std::sin(kTau * 60 * h * t) / h;
    return 0.45 * v * (0.85 + 0.15 * std::sin(kTau * 30 * t));
  }));
  {
    Noise n;
    LowPass lp(2500);
    clips.push_back(make("skid", 1.0, [&](double t, double) {
      return 0.5 * lp(n.next()) * 2.0 + 0.15 * std::sin(kTau * 900 * t);
    }));
  }
  {
    Noise n;
    LowPass lp(400);
    clips.push_back(make("impact", 0.35, [&](double t, double) {
      return (0.8 * std::sin(kTau * 70 * t) + 1.5 * lp(n.next())) * decay(t, 14);
    }));
  }
  {
    Noise n;
    LowPass lp(900);
    clips.push_back(make("footstep", 0.14, [&](double t, double) { return 2.2 * lp(n.next()) * decay(t, 35); }));
  }
  // Three more steps, each a little duller or sharper, so a walk does not tick like a clock.
  for (int i = 2; i <= 4; ++i) {
    Noise n;
    // For i = 2, 3 and 4 the cutoff is 1000, 1250 and 1500 Hz, the decay rate 38, 43 and 48, and
    // the length 0.14, 0.15 and 0.16 s.
    LowPass lp(500.0 + 250.0 * i);
    const double fall = 28.0 + 5.0 * i;
    clips.push_back(make("footstep" + std::to_string(i), 0.12 + 0.01 * i,
                         [&](double t, double) { return 2.2 * lp(n.next()) * decay(t, fall); }));
  }
  {
    Noise n;
    LowPass lp(1800);
    // Half a sine over the whole clip: silent at the start, loudest at u = 0.5 and fading out
    // again by the end.
    clips.push_back(make("wiper", 0.6, [&](double, double u) { return 1.6 * lp(n.next()) * std::sin(kTau * 0.5 * u); }));
  }
  {
    Noise n;
    LowPass lp(300);
    clips.push_back(make("rotor", 1.0, [&](double t, double) {
      // Twelve pulses a second. The sixth power narrows them: a quarter of a cycle from the peak,
      // 0.5 becomes about 0.016.
      const double thump = std::pow(0.5 + 0.5 * std::cos(kTau * 12 * t), 6);
      return 2.5 * lp(n.next()) * thump + 0.2 * std::sin(kTau * 48 * t);
    }));
  }
  {
    Noise n;
    LowPass lp(600);
    clips.push_back(make("water", 2.0, [&](double t, double) {
      return 1.8 * lp(n.next()) * (0.7 + 0.3 * std::sin(kTau * 0.5 * t));
    }));
  }
  {
    Noise n;
    LowPass lp(500);
    clips.push_back(make("door", 0.25, [&](double t, double) {
      return (0.7 * std::sin(kTau * 110 * t) + lp(n.next())) * decay(t, 22);
    }));
  }
  clips.push_back(make("horn", 0.8, [](double t, double u) {
    const double tone = std::sin(kTau * 400 * t) + std::sin(kTau * 500 * t);
    // tanh flattens the peaks of the two tones. The last factor fades in and out over 5% of the
    // clip at each end, 0.04 s of 0.8 s.
    return 0.35 * std::tanh(3 * tone) * std::min(1.0, std::min(u, 1.0 - u) * 20);
  }));
  {
    // A distant airliner: a low roar of filtered noise under a faint turbine whine.
    Noise n;
    LowPass lp(220);
    clips.push_back(make("jet", 2.0, [&](double t, double) {
      return 3.0 * lp(n.next()) * (0.85 + 0.15 * std::sin(kTau * 0.5 * t)) + 0.06 * std::sin(kTau * 1850 * t);
    }));
  }
  return clips;
}

}  // namespace

namespace {
std::atomic<uint64_t> lastLibrarySerial{0};
}  // namespace

// The counter is raised before use, so the first library gets 1 and 0 stays free for "not
// resolved".
ClipLibrary::ClipLibrary() : serial_(++lastLibrarySerial) {
  for (AudioClip& c : synthesiseAll()) clips_.emplace(c.name, std::move(c));
}

const AudioClip* ClipLibrary::clip(std::string_view name) const {
  // Map entries do not move, so the pointer handed out stays good for as long as the library keeps
  // the entry.
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : &it->second;
}

const AudioClip* ResolvedClip::in(const ClipLibrary& clips, std::string_view wanted) {
  // A null result is remembered too, so an unknown name costs one search and not one per frame.
  if (library != clips.serial() || name != wanted) {
    library = clips.serial();
    name = wanted;
    clip = clips.clip(wanted);
  }
  return clip;
}

std::vector<std::string> ClipLibrary::names() const {
  std::vector<std::string> out;
  for (const auto& [name, clip] : clips_) out.push_back(name);
  return out;
}

void ClipLibrary::declareTo(Content& content) const {
  for (const auto& [name, clip] : clips_) content.declare(AssetKind::Sound, name);
}

}  // namespace ravo
