#include "flow/facades.h"

#include "flow/city_layout.h"
#include "platform/render/render.h"

namespace ravo {

namespace {

constexpr int kPixels = 32;  // per side of one storey's tile

// Light wall round a dark pane with a pale frame and sill: multiplied by the building's colour.
TextureImage facadeImage() {
  TextureImage image{kPixels, kPixels, {}};
  image.rgba.resize(static_cast<size_t>(kPixels * kPixels * 4));
  for (int y = 0; y < kPixels; ++y)
    for (int x = 0; x < kPixels; ++x) {
      const bool pane = x >= 8 && x < 24 && y >= 7 && y < 22;
      const bool frame = x >= 7 && x < 25 && y >= 6 && y < 23;
      const bool sill = x >= 6 && x < 26 && y >= 23 && y < 25;
      const bool bar = pane && (x == 15 || x == 16);  // the window's middle bar
      uint8_t rgb[3] = {235, 235, 235};
      if (pane && !bar) rgb[0] = 70, rgb[1] = 88, rgb[2] = 112;
      else if (frame || sill || bar) rgb[0] = rgb[1] = rgb[2] = 255;
      uint8_t* px = &image.rgba[static_cast<size_t>((y * kPixels + x) * 4)];
      px[0] = rgb[0], px[1] = rgb[1], px[2] = rgb[2], px[3] = 255;
    }
  return image;
}

}  // namespace

std::string facadeMaterial(const std::string& colour) { return colour + "Facade"; }

void defineFacades(MaterialLibrary& library) {
  library.setTexture("Facade", facadeImage());
  for (const char* colour : kBuildingColours) {
    MaterialDesc desc = library.material(colour);
    desc.mainTexture = "Facade";
    library.define(facadeMaterial(colour), desc);
  }
}

}  // namespace ravo
