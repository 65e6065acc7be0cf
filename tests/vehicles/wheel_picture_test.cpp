/*
 * Draws the steering wheel picture once at 256 pixels and samples its alpha at points in radius
 * units, expecting opaque parts and clear gaps.
 */
#include <gtest/gtest.h>

#include "vehicles/wheel_picture.h"

namespace ravo {
namespace {

// Alpha of the wheel picture at a point given in radius units from its centre (+y up).
int alphaAt(const TextureImage& image, float x, float y) {
  // Maps -1..1 onto 0..width, so x must stay below 1: 0.95 gives column 249 of 256.
  const int col = static_cast<int>((x + 1) / 2 * static_cast<float>(image.width));
  // Rows count down from the top, hence the flipped y: 0.88 lands on row 15.
  const int row = static_cast<int>((1 - y) / 2 * static_cast<float>(image.height));
  return image.rgba[(static_cast<size_t>(row) * image.width + col) * 4 + 3];
}

TEST(WheelPicture, RimSpokesAndHubAreSolidAndTheRestIsClear) {
  const TextureImage image = steeringWheelImage(256);
  ASSERT_EQ(image.rgba.size(), 256u * 256 * 4);
  struct Case {
    const char* where;
    float x, y;
    bool solid;
  };
  const Case cases[] = {
      {"hub", 0, 0, true},          {"rim, top", 0, 0.88f, true},        {"rim, left", -0.88f, 0, true},
      {"lower spoke", 0, -0.5f, true}, {"upper-right spoke", 0.43f, 0.25f, true},
      {"between the upper spokes", 0, 0.5f, false}, {"between lower and right", 0.45f, -0.3f, false},
      {"outside, corner", 0.95f, 0.95f, false},
  };
  for (const Case& c : cases) EXPECT_EQ(alphaAt(image, c.x, c.y) > 200, c.solid) << c.where;
  // The loop accepts alpha up to 200 as clear; this point must be exactly 0.
  EXPECT_EQ(alphaAt(image, 0.5f, 0.5f), 0) << "clear means fully transparent";
}

}  // namespace
}  // namespace ravo
