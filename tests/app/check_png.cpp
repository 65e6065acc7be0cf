// Checks a screenshot: its size, that it is not one colour, and the colour at given pixels.
//   check_png FILE WIDTH HEIGHT [X Y R G B TOLERANCE]...
// Exit 0 when every check holds; 1 with the failed check on stderr.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <stb/stb_image.h>

int main(int argc, char** argv) {
  if (argc < 4 || (argc - 4) % 6 != 0) {
    std::fprintf(stderr, "usage: check_png FILE WIDTH HEIGHT [X Y R G B TOLERANCE]...\n");
    return 2;
  }
  int w = 0, h = 0, n = 0;
  unsigned char* pixels = stbi_load(argv[1], &w, &h, &n, 3);
  if (!pixels) {
    std::fprintf(stderr, "%s: not a picture (%s)\n", argv[1], stbi_failure_reason());
    return 1;
  }
  int failures = 0;
  if (w != std::atoi(argv[2]) || h != std::atoi(argv[3])) {
    std::fprintf(stderr, "size %dx%d, wanted %sx%s\n", w, h, argv[2], argv[3]);
    ++failures;
  }
  bool oneColour = true;
  for (long i = 3; i < static_cast<long>(w) * h * 3 && oneColour; ++i) oneColour = pixels[i] == pixels[i % 3];
  if (oneColour) {
    std::fprintf(stderr, "the picture is one colour\n");
    ++failures;
  }
  for (int a = 4; a + 5 < argc; a += 6) {
    const int x = std::atoi(argv[a]), y = std::atoi(argv[a + 1]), tolerance = std::atoi(argv[a + 5]);
    if (x < 0 || y < 0 || x >= w || y >= h) {
      std::fprintf(stderr, "pixel %d,%d is outside the picture\n", x, y);
      ++failures;
      continue;
    }
    const unsigned char* p = pixels + (static_cast<long>(y) * w + x) * 3;
    for (int c = 0; c < 3; ++c) {
      const int want = std::atoi(argv[a + 2 + c]);
      if (std::abs(p[c] - want) > tolerance) {
        std::fprintf(stderr, "pixel %d,%d is %d,%d,%d, wanted %s,%s,%s (+-%d)\n", x, y, p[0], p[1], p[2], argv[a + 2],
                     argv[a + 3], argv[a + 4], tolerance);
        ++failures;
        break;
      }
    }
  }
  stbi_image_free(pixels);
  return failures ? 1 : 0;
}
