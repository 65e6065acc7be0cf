// Banner-height layout: UI components that keep screen elements clear of the banner, sized once
// before their first frame from the screen's density and height (later changes of screen size
// are not followed).
//
//   Tinggi         sets its rectangle's size to 960 wide and the banner's height: the strip
//                  where the banner sits
//   BatasAtas      a banner at the top: sets its rectangle's upper-right offset to
//                  (0, -(banner height) - 10), so its top edge lies 10 pixels below the banner
//   ClearOfBanner  a banner at the bottom: sets its lower-left offset to (0, banner height + 10),
//                  so what stands on its lower edge stands above the banner
//
// A full-screen panel carrying both BatasAtas and ClearOfBanner keeps its contents clear of the
// banner wherever the live AdManager1 puts it (`isOnTop`); each of the two leaves its rectangle
// alone when the banner is on the other side, or when no manager lives (no banner is shown).
//
// `TinggiAds` is the density scale: dots per inch / 160, rounded to the nearest integer with
// halves going to the even neighbour (240 and 400 dpi both give 2; under 80 dpi gives 0).
//
// Heights are screen pixels, set into the rectangle in its canvas's reference pixels (screen
// pixels / the canvas scale), so the strip covers the banner on every canvas scale.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

int densityScale(float dotsPerInch);
// The height in screen pixels to keep for the banner, for a density scale and a screen height:
// scale x 90 above scale x 720 pixels, scale x 50 otherwise. Screens of scale x 400 pixels or
// less get the 50 too: the banner shown there is the standard 50 dp one, not 32 dp.
int bannerHeight(int scale, int screenHeight);
// The same for the screen's dots per inch, and never less than the standard banner shown at
// that density (50 dp at dpi / 160 pixels each, which rounding the scale down would cut).
int bannerHeight(float dotsPerInch, int screenHeight);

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
