// Writes the picture the menu screenshot paints its vehicle with: one bright green, so the
// body's pixels tell the picture from the vehicle's own red.   usage: make_paint_picture FILE
#include <vector>

#include <stb/stb_image_write.h>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  constexpr int kSide = 32;  // pixels
  std::vector<unsigned char> rgba;
  for (int i = 0; i < kSide * kSide; ++i) rgba.insert(rgba.end(), {20, 230, 60, 255});
  return stbi_write_png(argv[1], kSide, kSide, 4, rgba.data(), kSide * 4) ? 0 : 1;
}
