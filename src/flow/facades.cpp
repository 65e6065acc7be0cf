#include "flow/facades.h"

#include "flow/city_layout.h"
#include "platform/core/world.h"
#include "platform/packages/world/sky_clock.h"
#include "platform/render/render.h"

namespace ravo {

namespace {

constexpr int kTile = 32;  // pixels per storey tile
constexpr int kPixels = kTile * kWindowsAcross;
const Color kNightGlow{1, 0.8f, 0.5f, 1};

// Whether window n of the texture is lit at night: a fixed scatter of about half of them.
bool litWindow(int n) { return ((n * 7 + 3) % 11) < 6; }

// Light wall round a dark pane with a pale frame, sill and middle bar, multiplied by the
// building's colour; at night dark walls round warm panes (or dark ones, unlit).
TextureImage facadeImage(bool night) {
  TextureImage image{kPixels, kPixels, {}};
  image.rgba.resize(static_cast<size_t>(kPixels * kPixels * 4));
  for (int y = 0; y < kPixels; ++y)
    for (int x = 0; x < kPixels; ++x) {
      const int tx = x % kTile, ty = y % kTile;
      const bool pane = tx >= 8 && tx < 24 && ty >= 7 && ty < 22;
      const bool frame = tx >= 7 && tx < 25 && ty >= 6 && ty < 23;
      const bool sill = tx >= 6 && tx < 26 && ty >= 23 && ty < 25;
      const bool bar = pane && (tx == 15 || tx == 16);
      const bool lit = night && litWindow((y / kTile) * kWindowsAcross + x / kTile);
      uint8_t rgb[3] = {235, 235, 235};
      if (pane && !bar) {
        if (lit) rgb[0] = 255, rgb[1] = 220, rgb[2] = 150;
        else rgb[0] = 70, rgb[1] = 88, rgb[2] = 112;
      } else if (frame || sill || bar) {
        rgb[0] = rgb[1] = rgb[2] = 255;
      }
      if (night && !(pane && !bar && lit)) rgb[0] /= 6, rgb[1] /= 6, rgb[2] /= 6;  // the glow spares walls
      uint8_t* px = &image.rgba[static_cast<size_t>((y * kPixels + x) * 4)];
      px[0] = rgb[0], px[1] = rgb[1], px[2] = rgb[2], px[3] = 255;
    }
  return image;
}

bool nightAt(int hour) { return hour < 6 || hour >= 18; }  // as the street lamps

}  // namespace

std::string facadeMaterial(const std::string& colour) { return colour + "Facade"; }

void defineFacades(MaterialLibrary& library, bool night) {
  library.setTexture("Facade", facadeImage(night));
  for (const char* colour : kBuildingColours) {
    MaterialDesc desc = library.material(colour);
    desc.mainTexture = "Facade";
    if (night) desc.emission = kNightGlow;
    library.define(facadeMaterial(colour), desc);
  }
}

void WindowLights::onFrame() {
  if (!sky_) sky_ = SkyClock::of(world());
  auto* library = world().service<MaterialLibrary>();
  if (!sky_ || !library) return;
  const int night = nightAt(sky_->hour) ? 1 : 0;
  if (night == shown_) return;
  shown_ = night;
  defineFacades(*library, night == 1);
}

}  // namespace ravo
