// Ground look: the generated textures of the land and the streets, and the one atlas that the
// street furniture, markings, doors, shop fronts, awnings and house roofs share.
//
// defineGroundLook (once, when the program's material library is made) gives the materials
// "Asphalt", "Grass", "Pavement" and "Ballast" a texture of their own (same names): fine grain,
// blotches, paving slabs or gravel round 1, so the material's colour still sets the tone. They
// repeat in world units: a piece drawn with one of them sets its mesh's `tile` to groundTile(of
// the material), so a 200 m street and a 2 m verge show grain of the same size.
//
// The street atlas, streetKitImage, is a 4 x 4 grid of cells (KitCell), each a flat colour or a
// small picture (bench wood, a bin, a blue street-name plate reading "JALAN", a bus-stop plate
// reading "HALTE", shop window, doors, roof tiles, awning stripes, white paint). It is drawn into
// the facade texture (facades.h), so the buildings and everything on the streets are one material
// (kStreetKit, the facades'): one draw a tile for all of it. kitCell points a mesh's uvs at one
// cell. At night (WindowLights) the material glows and the atlas is dark but for its shop windows
// and glazed doors, lit warm from inside.
#pragma once

#include <string_view>

#include "platform/render/render.h"

namespace ravo {

inline constexpr const char* kStreetKit = "Facade";  // the material the atlas is drawn with (facades.h)

enum class KitCell {
  Paint,        // road markings: plain white
  Wood,         // bench slats
  Bin,          // a green litter bin with its bands
  Metal,        // dark grey: posts, bench frames, lids
  StreetPlate,  // blue plate, white border and "JALAN"
  StopPlate,    // bus stop: green and white plate with "HALTE"
  ShopWindow,   // shop front glass with goods behind
  Door,         // a wooden door with a small window
  GlassDoor,    // a glazed double door in a metal frame
  RoofTiles,    // red clay tiles in rows
  RoofSlate,    // grey slates in rows
  AwningRed,    // stripes, red and white
  AwningGreen,
  AwningBlue,
  AwningYellow,
  Concrete,     // pale grey
};
inline constexpr int kKitCells = 16;
inline constexpr KitCell kAwnings[] = {KitCell::AwningRed, KitCell::AwningGreen, KitCell::AwningBlue, KitCell::AwningYellow};

// `mesh` with its uvs mapped into the cell (inset a little, so neighbours do not bleed in).
MeshDesc kitCell(MeshDesc mesh, KitCell cell);

// Metres over which a ground material's texture repeats; 0 for a material without one.
float groundTile(std::string_view material);

void defineGroundLook(MaterialLibrary& library);

// The pictures themselves (for tests and tools).
TextureImage groundTexture(std::string_view material);  // empty for a material without one
TextureImage streetKitImage(bool night = false);

}  // namespace ravo
