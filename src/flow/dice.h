// Dice: small deterministic random numbers (splitmix64), the same on every platform, for the
// world's layout. Each kind of thing laid out throws its own dice (seeded by its city or its
// place), so adding a kind never moves what another kind put down.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ravo {

class Dice {
 public:
  explicit Dice(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  float unit() {  // 0..1
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<float>((z ^ (z >> 31)) >> 40) / static_cast<float>(1ull << 24);
  }
  float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
  int index(int count) { return std::min(count - 1, static_cast<int>(unit() * static_cast<float>(count))); }

 private:
  uint64_t state_;
};

// A seed from a place on the ground (to the metre) and a salt naming what the dice are for.
inline uint64_t placeSeed(float x, float z, uint64_t salt) {
  const auto metres = [](float v) { return static_cast<uint64_t>(static_cast<int64_t>(std::lround(v))); };
  return (metres(x) * 73856093u ^ metres(z) * 19349663u) + salt * 0x2545F4914F6CDD1Dull;
}

}  // namespace ravo
