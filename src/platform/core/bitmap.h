// Bitmap: pixels in memory, 8-bit RGBA, rows top to bottom.
#pragma once

#include <cstdint>
#include <vector>

namespace ravo {

struct Bitmap {
  int width = 0;                 // pixels
  int height = 0;                // pixels
  std::vector<uint8_t> rgba;     // width * height * 4 bytes, first row at the top

  bool empty() const { return width <= 0 || height <= 0; }
  const uint8_t* pixel(int x, int y) const { return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4]; }
};

}  // namespace ravo
