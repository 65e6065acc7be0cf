// Banner-height layout: two UI components that keep screen elements clear of the banner, sized
// once before their first frame from the screen's density and height (later changes of screen
// size are not followed). Heights are in the pixels of the component's own UI rectangle.
//
//   Tinggi     sets its rectangle's size to 960 wide and the banner's height
//   BatasAtas  sets its rectangle's upper-right offset to (0, -(banner height) - 10), so its top
//              edge lies 10 pixels below the banner
//   ClearOfBanner  the same for a banner at the bottom: sets its lower-left offset to
//              (0, banner height + 10), so panels of buttons stand above the strip
//
// `TinggiAds` is the density scale: dots per inch / 160, rounded to the nearest integer with
// halves going to the even neighbour (240 and 400 dpi both give 2; under 80 dpi gives 0).
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

int densityScale(float dotsPerInch);
// The banner's height in pixels for a density scale and a screen height in pixels: scale x 90
// above scale x 720 pixels, scale x 50 above scale x 400, scale x 32 otherwise.
int bannerHeight(int scale, int screenHeight);

class Tinggi : public Component {
 public:
  int TinggiAds = 0;
  static void describe(TypeBuilder<Tinggi>& t);

 protected:
  void onFirstFrame() override;
};

class BatasAtas : public Component {
 public:
  int TinggiAds = 0;
  static void describe(TypeBuilder<BatasAtas>& t);

 protected:
  void onFirstFrame() override;
};

class ClearOfBanner : public Component {
 public:
  int TinggiAds = 0;
  static void describe(TypeBuilder<ClearOfBanner>& t);

 protected:
  void onFirstFrame() override;
};

}  // namespace ravo
