#include "vehicles/wheel_picture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/ui_elements.h"

namespace ravo {

namespace {

// Shape in units of the wheel's radius, measured from its centre.
constexpr float kRimOuter = 0.98f, kRimInner = 0.78f, kHub = 0.22f, kSpokeHalfWidth = 0.09f;
constexpr int kSize = 256;  // pixels a side

// How far inside the wheel a point is, in radius units (negative outside): the largest of the
// rim, the hub and the three spokes (down, and up-left and up-right at 120 degrees).
float inside(float x, float y) {
  const float r = std::hypot(x, y);
  float best = std::min(kRimOuter - r, r - kRimInner);
  best = std::max(best, kHub - r);
  for (float degrees : {180.0f, 60.0f, 300.0f}) {
    const float a = degrees * std::numbers::pi_v<float> / 180;
    const float along = x * std::sin(a) + y * std::cos(a);  // along the spoke, from the centre
    const float across = std::fabs(x * std::cos(a) - y * std::sin(a));
    if (along > 0 && r < kRimInner + 0.05f) best = std::max(best, kSpokeHalfWidth - across);
  }
  return best;
}

}  // namespace

TextureImage steeringWheelImage(int size) {
  TextureImage image{size, size, std::vector<uint8_t>(static_cast<size_t>(size) * size * 4)};
  const float pixel = 2.0f / static_cast<float>(size);  // one pixel in radius units
  for (int row = 0; row < size; ++row)
    for (int col = 0; col < size; ++col) {
      const float x = (static_cast<float>(col) + 0.5f) * pixel - 1;
      const float y = 1 - (static_cast<float>(row) + 0.5f) * pixel;  // up is +y
      const float cover = std::clamp(inside(x, y) / pixel + 0.5f, 0.0f, 1.0f);  // soft edge
      uint8_t* p = &image.rgba[(static_cast<size_t>(row) * size + col) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(std::lround(cover * 255));
    }
  return image;
}

void WheelPicture::describe(TypeBuilder<WheelPicture>&) {}

void WheelPicture::onCreated() {
  MaterialLibrary* library = world().service<MaterialLibrary>();
  Image* image = object().getComponent<Image>();
  if (!library || !image) return;
  if (library->textureVersion(kTexture) == 0) library->setTexture(kTexture, steeringWheelImage(kSize));
  image->picture.name = kTexture;
}

}  // namespace ravo
