#include "flow/facades.h"

#include <algorithm>
#include <iterator>

#include "flow/city_layout.h"
#include "flow/ground_look.h"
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

// Light wall round a dark pane with a pale frame, sill and middle bar, in each building colour
// side by side; at night dark walls round warm panes (or dark ones, unlit).
TextureImage facadeImage(MaterialLibrary& library, bool night) {
  constexpr int kColours = static_cast<int>(std::size(kBuildingColours));
  TextureImage image{kPixels * kColours, kPixels, {}};
  image.rgba.resize(static_cast<size_t>(image.width * image.height * 4));
  for (int colour = 0; colour < kColours; ++colour) {
    const Color tint = library.material(kBuildingColours[colour]).color;
    for (int y = 0; y < kPixels; ++y)
      for (int x = 0; x < kPixels; ++x) {
        const int tx = x % kTile, ty = y % kTile;
        const bool pane = tx >= 8 && tx < 24 && ty >= 7 && ty < 22;
        const bool frame = tx >= 7 && tx < 25 && ty >= 6 && ty < 23;
        const bool sill = tx >= 6 && tx < 26 && ty >= 23 && ty < 25;
        const bool glass = pane && tx != 15 && tx != 16;  // round the window's middle bar
        const bool lit = night && glass && litWindow((y / kTile) * kWindowsAcross + x / kTile + colour);
        Color c = tint;
        if (glass) c = lit ? Color{1, 0.86f, 0.6f, 1} : Color{0.27f, 0.35f, 0.44f, 1};
        else if (frame || sill || pane) c = {0.95f, 0.95f, 0.95f, 1};
        if (night && !lit) c = {c.r / 6, c.g / 6, c.b / 6, 1};  // the glow spares walls
        uint8_t* px = &image.rgba[static_cast<size_t>((y * image.width + colour * kPixels + x) * 4)];
        px[0] = static_cast<uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255);
        px[1] = static_cast<uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255);
        px[2] = static_cast<uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255);
        px[3] = 255;
      }
  }
  return image;
}

bool nightAt(int hour) { return hour < 6 || hour >= 18; }  // as the street lamps

// The facades along the top, the street atlas below them at the left (kStreetAtlasOrigin), grey
// beside it.
TextureImage withStreetAtlas(const TextureImage& facades, const TextureImage& atlas) {
  TextureImage image{facades.width, facades.height * 3, {}};
  image.rgba.assign(static_cast<size_t>(image.width * image.height * 4), 128);
  std::copy(facades.rgba.begin(), facades.rgba.end(), image.rgba.begin());
  for (int y = 0; y < atlas.height && facades.height + y < image.height; ++y)
    std::copy_n(atlas.rgba.begin() + static_cast<std::ptrdiff_t>(y * atlas.width * 4), std::min(atlas.width, image.width) * 4,
                image.rgba.begin() + static_cast<std::ptrdiff_t>(((facades.height + y) * image.width) * 4));
  return image;
}

}  // namespace

void defineFacades(MaterialLibrary& library, bool night) {
  library.setTexture(kFacade, withStreetAtlas(facadeImage(library, night), streetKitImage(night)));
  library.define(kFacade, {.mainTexture = kFacade, .emission = night ? kNightGlow : Color::black()});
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
