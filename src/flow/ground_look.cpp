/*
 * Paints the ground textures and the street atlas in memory from arithmetic alone, and ties meshes
 * and materials to them. Ground painters turn a pixel position into a colour, built on a
 * repeatable hash and on noise that wraps. defineGroundLook runs each painter through
 * groundTexture and hands the result to the material library. The atlas takes another path:
 * streetKitImage has paintCell draw each KitCell into a four by four grid, and kitCell points a
 * mesh's uv at the same square. Both derive column and row from the enum's number, so the two must
 * change together.
 */
#include "flow/ground_look.h"

#include "flow/facades.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>

namespace ravo {

namespace {

// The noise periods (4, 8, 16) and the four pavement slabs divide this evenly, which keeps the
// pattern whole where the tile repeats.
constexpr int kGroundPixels = 128;  // a ground texture's side
// paintCell places its details at pixel positions written for 64, such as the bin's band at 52 to
// 56, so changing this means redrawing the cells.
constexpr int kCellPixels = 64;     // an atlas cell's side
constexpr int kAtlasCells = 4;      // cells a side
// Two pixels of the 256-pixel atlas, as a fraction of its side: 2 / 256 = 0.0078.
constexpr float kCellInset = 2.0f / (kCellPixels * kAtlasCells);  // uv, keeps mipmaps off the neighbours
constexpr int kNightDarkening = 4;  // the unlit cells' pixels over this at night

// A repeatable 0..1 for an integer lattice point (and a salt).
float hash01(int x, int y, uint32_t salt) {
  // Unsigned arithmetic wraps on overflow, so large products and negative coordinates are well
  // defined here.
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^ salt * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  // 24 bits fit a float exactly, and dividing by 2^24 keeps the result below 1. Callers rely on
  // that: the goods' height in the shop window, hash * 8 cut to an integer, is at most 7.
  return static_cast<float>(h & 0xffffffu) / static_cast<float>(0x1000000u);
}

// Smooth noise 0..1 on a lattice of `period` cells across `size` pixels, wrapping at the edges so
// the texture repeats without a seam.
float wrappedNoise(int x, int y, int size, int period, uint32_t salt) {
  // Example: x = 20, size 128, period 8 gives fx = 1.25, so lattice column 1 with tx = 0.25, which
  // ease turns into about 0.156.
  const float fx = static_cast<float>(x) * static_cast<float>(period) / static_cast<float>(size);
  const float fy = static_cast<float>(y) * static_cast<float>(period) / static_cast<float>(size);
  const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
  // The modulo makes the wrap: with period 8, the last column's right neighbour is 8, which reads
  // column 0 again.
  const auto at = [&](int ix, int iy) { return hash01(((ix % period) + period) % period, ((iy % period) + period) % period, salt); };
  // Flat at both ends (slope 0 at t = 0 and 1), so no creases show along the lattice lines.
  const auto ease = [](float t) { return t * t * (3 - 2 * t); };
  const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * ease(tx);
  const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * ease(tx);
  return top + (bottom - top) * ease(ty);
}

// Blotches at three scales, 0..1.
float blotches(int x, int y, int size, uint32_t salt) {
  // The weights add up to 1, which keeps the sum in 0..1. Salts salt to salt + 2 are taken, one
  // per scale, so the layers differ.
  return 0.5f * wrappedNoise(x, y, size, 4, salt) + 0.3f * wrappedNoise(x, y, size, 8, salt + 1) +
         0.2f * wrappedNoise(x, y, size, 16, salt + 2);
}

// An RGBA image under construction, opaque white at first. Drawing outside the image is ignored,
// but nothing clips to an atlas cell: a shape that leaves its cell paints over the neighbour. take
// moves the pixels out, so it comes last.
class Canvas {
 public:
  Canvas(int width, int height) : image_{width, height, std::vector<uint8_t>(static_cast<size_t>(width * height * 4), 255)} {}
  void set(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return;
    uint8_t* px = &image_.rgba[static_cast<size_t>((y * image_.width + x) * 4)];
    px[0] = channel(c.r);
    px[1] = channel(c.g);
    px[2] = channel(c.b);
    px[3] = 255;
  }
  void fill(int x0, int y0, int x1, int y1, const Color& c) {  // x1, y1 excluded
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) set(x, y, c);
  }
  TextureImage take() { return std::move(image_); }

 private:
  // Clamping here lets painters overshoot: asphalt can reach about 1.11 on a light stone and
  // simply ends at 255.
  static uint8_t channel(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }
  TextureImage image_;
};

Color scaled(const Color& c, float by) { return {c.r * by, c.g * by, c.b * by, 1}; }

// ---------------------------------------------------------------------------- ground

Color asphalt(int x, int y) {
  const float grain = hash01(x, y, 11) - 0.5f;
  const float speck = hash01(x, y, 12) > 0.97f ? 0.12f : 0;  // light stones in the mix
  const float v = 0.84f + 0.1f * blotches(x, y, kGroundPixels, 13) + 0.1f * grain + speck;
  return {v, v, v, 1};
}

// Only faintly green: without a dry patch the red and blue are 0.9 and 0.86 of the green. dry
// reaches at most 0.3, where red rises to 1.2 times and blue to 1.01 times, turning the spot pale
// yellow.
Color grass(int x, int y) {
  const float patch = blotches(x, y, kGroundPixels, 21);
  const float blade = hash01(x, y / 2, 22) - 0.5f;  // blades a little longer than wide
  const float v = 0.8f + 0.16f * patch + 0.14f * blade;
  const float dry = std::max(0.0f, wrappedNoise(x, y, kGroundPixels, 8, 23) - 0.7f);  // pale dry patches
  return {v * (0.9f + dry), v, v * (0.86f + dry * 0.5f), 1};
}

Color pavement(int x, int y) {
  constexpr int kSlab = kGroundPixels / 4;  // four slabs across a tile
  // Slabs are 32 pixels wide, so pixel (40, 70) lies in slab (1, 2). The slab's number, not the
  // pixel's, feeds its shade, which makes a whole slab one tone.
  const int sx = x / kSlab, sy = y / kSlab;
  // The joint is just the first row and column of a slab, so repeated tiles meet in a single joint
  // line, not a double one.
  if (x % kSlab == 0 || y % kSlab == 0) return {0.72f, 0.72f, 0.72f, 1};  // joints
  const float slab = 0.9f + 0.08f * hash01(sx, sy, 31);
  const float v = slab + 0.06f * (hash01(x, y, 32) - 0.5f);
  return {v, v, v * 0.98f, 1};
}

Color ballast(int x, int y) {  // dirt with gravel
  // Dividing by 3 gives blocks of three by three pixels one value. Those above 0.6 become stones,
  // brighter the higher they are: 0.8 adds 0.09, and just above 0.6 adds almost nothing, so stones
  // fade into the earth.
  const float stone = hash01(x / 3, y / 3, 41);
  const float earth = 0.78f + 0.14f * blotches(x, y, kGroundPixels, 42);
  const float v = stone > 0.6f ? earth + 0.18f * (stone - 0.6f) / 0.4f : earth;
  const float grain = 0.08f * (hash01(x, y, 43) - 0.5f);
  return {v + grain, v * 0.97f + grain, v * 0.92f + grain, 1};
}

using Painter = Color (*)(int, int);
// Material name to its painter and the tile size groundTile reports. A new ground needs just an
// entry here. std::less<> allows look-ups by string_view without building a string.
const std::map<std::string, std::pair<Painter, float>, std::less<>>& groundMaterials() {
  static const std::map<std::string, std::pair<Painter, float>, std::less<>> kMaterials = {
      {"Asphalt", {asphalt, 4.0f}}, {"Grass", {grass, 6.0f}}, {"Pavement", {pavement, 2.0f}}, {"Ballast", {ballast, 2.0f}}};
  return kMaterials;
}

// ---------------------------------------------------------------------------- atlas

// Letters of three by five pixels, rows from the top: only those the plates spell.
using Glyph = std::array<const char*, 5>;
// write looks letters up with at(), which throws for one that is not listed, so new plate text
// needs its letters added first.
const std::map<char, Glyph>& glyphs() {
  static const std::map<char, Glyph> kGlyphs = {
      {'A', {".#.", "#.#", "###", "#.#", "#.#"}}, {'E', {"###", "#..", "##.", "#..", "###"}},
      {'H', {"#.#", "#.#", "###", "#.#", "#.#"}}, {'J', {"..#", "..#", "..#", "#.#", ".#."}},
      {'L', {"#..", "#..", "#..", "#..", "###"}}, {'N', {"#.#", "###", "###", "#.#", "#.#"}},
      {'T', {"###", ".#.", ".#.", ".#.", ".#."}}};
  return kGlyphs;
}

// Writes `text` centred on x, its top at y, each glyph pixel `w` x `h` canvas pixels.
void write(Canvas& c, std::string_view text, int centreX, int top, int w, int h, const Color& ink) {
  // Three glyph columns and one of gap. The last gap is taken off when centring: JALAN with w = 2
  // is 5 * 8 - 2 = 38 pixels wide and starts 19 left of the centre.
  const int advance = 4 * w;
  int x = centreX - (static_cast<int>(text.size()) * advance - w) / 2;
  for (char ch : text) {
    const Glyph& glyph = glyphs().at(ch);
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 3; ++col)
        if (glyph[static_cast<size_t>(row)][col] == '#') c.fill(x + col * w, top + row * h, x + (col + 1) * w, top + (row + 1) * h, ink);
    x += advance;
  }
}

// Whether a cell shows light of its own at night (shop windows and glazed doors lit from inside).
bool litAtNight(KitCell cell) { return cell == KitCell::ShopWindow || cell == KitCell::GlassDoor; }

// Draws one cell with its top left corner at (x0, y0). Shapes are laid over one another, so the
// order of the calls matters: background, then frame, then details. night changes just the glass
// and its shine; streetKitImage darkens the other cells afterwards.
void paintCell(Canvas& c, KitCell cell, int x0, int y0, bool night) {
  constexpr int n = kCellPixels;
  const auto rect = [&](int ax, int ay, int bx, int by, const Color& col) { c.fill(x0 + ax, y0 + ay, x0 + bx, y0 + by, col); };
  const auto grainy = [&](const Color& base, float amount, uint32_t salt) {
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) c.set(x0 + x, y0 + y, scaled(base, 1 + amount * (hash01(x, y, salt) - 0.5f)));
  };
  const Color white{0.95f, 0.95f, 0.93f, 1}, metal{0.22f, 0.23f, 0.25f, 1};
  // The night colours work only together with litAtNight: a cell using them but missing there
  // would be darkened as well.
  const Color glass = night ? Color{0.95f, 0.82f, 0.55f, 1} : Color{0.3f, 0.4f, 0.5f, 1};
  const Color doorGlass = night ? Color{0.9f, 0.78f, 0.5f, 1} : Color{0.28f, 0.38f, 0.46f, 1};
  switch (cell) {
    case KitCell::Paint: rect(0, 0, n, n, white); break;
    case KitCell::Concrete: grainy({0.7f, 0.7f, 0.68f, 1}, 0.12f, 51); break;
    case KitCell::Metal: grainy(metal, 0.1f, 52); break;
    case KitCell::Wood:
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
          const int plank = y / 8;
          // Each eighth row is the dark gap between planks. Elsewhere the plank's number sets its
          // tone and x / 4 draws grain in streaks four pixels long.
          const float v = y % 8 == 7 ? 0.55f : 0.92f + 0.1f * hash01(plank, 0, 53) + 0.08f * (hash01(x / 4, y, 54) - 0.5f);
          c.set(x0 + x, y0 + y, scaled({0.56f, 0.37f, 0.2f, 1}, v));
        }
      break;
    case KitCell::Bin:
      grainy({0.16f, 0.42f, 0.22f, 1}, 0.08f, 55);
      rect(0, 8, n, 12, {0.1f, 0.26f, 0.14f, 1});
      rect(0, 52, n, 56, {0.1f, 0.26f, 0.14f, 1});
      rect(20, 14, 44, 20, {0.05f, 0.06f, 0.05f, 1});  // the slot
      break;
    case KitCell::StreetPlate:  // drawn for a plate four times as wide as tall
      rect(0, 0, n, n, white);
      rect(2, 8, n - 2, n - 8, {0.1f, 0.25f, 0.62f, 1});
      // Letters are 6 by 35 pixels here, and the plate's shape stretches them to the proportions
      // of 24 by 35.
      write(c, "JALAN", x0 + n / 2, y0 + 14, 2, 7, white);
      break;
    case KitCell::StopPlate:
      rect(0, 0, n, n, {0.1f, 0.5f, 0.25f, 1});
      rect(4, 4, n - 4, n - 4, white);
      write(c, "HALTE", x0 + n / 2, y0 + 8, 2, 3, {0.1f, 0.5f, 0.25f, 1});
      rect(14, 30, 50, 50, {0.1f, 0.5f, 0.25f, 1});  // a bus
      for (int w = 0; w < 3; ++w) rect(17 + w * 11, 33, 25 + w * 11, 40, white);
      rect(18, 48, 24, 54, metal);
      rect(40, 48, 46, 54, metal);
      break;
    case KitCell::ShopWindow:
      rect(0, 0, n, n, metal);
      for (int y = 3; y < n - 3; ++y)
        for (int x = 3; x < n - 3; ++x) {
          // Diagonal streaks where x - y is near 0, 40 or -40. The remainder keeps its sign, so
          // the middle streak is five pixels wide (-2 to 2) and the outer ones three (40 to 42).
          const bool shine = std::abs((x - y) % 40) < 3;
          c.set(x0 + x, y0 + y, shine && !night ? Color{0.62f, 0.7f, 0.78f, 1} : glass);
        }
      rect(n / 2 - 1, 3, n / 2 + 1, n - 3, metal);
      for (int k = 0; k < 6; ++k)  // goods on a shelf
        rect(6 + k * 9, 40 - static_cast<int>(hash01(k, 0, 56) * 8), 12 + k * 9, 48,
             {0.4f + 0.5f * hash01(k, 1, 57), 0.3f + 0.4f * hash01(k, 2, 57), 0.2f + 0.5f * hash01(k, 3, 57), 1});
      rect(3, 48, n - 3, 51, {0.5f, 0.45f, 0.4f, 1});
      break;
    case KitCell::Door:
      rect(0, 0, n, n, {0.25f, 0.16f, 0.09f, 1});
      // Runs to the cell's bottom edge, leaving the frame on three sides, so the door meets the
      // ground without a sill.
      for (int y = 4; y < n; ++y)
        for (int x = 6; x < n - 6; ++x) c.set(x0 + x, y0 + y, scaled({0.5f, 0.31f, 0.16f, 1}, 0.92f + 0.1f * hash01(x / 3, y / 12, 58)));
      rect(18, 10, n - 18, 24, {0.3f, 0.38f, 0.46f, 1});  // its window
      rect(14, 30, n - 14, 50, {0.42f, 0.26f, 0.13f, 1});  // a panel
      rect(n - 16, 32, n - 12, 36, {0.85f, 0.75f, 0.4f, 1});  // the handle
      break;
    case KitCell::GlassDoor:
      rect(0, 0, n, n, metal);
      rect(5, 5, n / 2 - 2, n, doorGlass);
      rect(n / 2 + 2, 5, n - 5, n, doorGlass);
      rect(n / 2 - 6, 28, n / 2 - 3, 40, {0.8f, 0.8f, 0.8f, 1});
      rect(n / 2 + 3, 28, n / 2 + 6, 40, {0.8f, 0.8f, 0.8f, 1});
      break;
    case KitCell::RoofTiles:
    case KitCell::RoofSlate: {
      const Color tile = cell == KitCell::RoofTiles ? Color{0.62f, 0.26f, 0.17f, 1} : Color{0.34f, 0.36f, 0.41f, 1};
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
          // Odd rows shift by half a tile, so joints are staggered: at x = 4 there is a joint in
          // row 1 but none in row 0.
          const int row = y / 8, shift = row % 2 ? 4 : 0;
          const bool joint = y % 8 >= 6 || (x + shift) % 8 == 0;
          c.set(x0 + x, y0 + y, scaled(tile, joint ? 0.6f : 0.9f + 0.15f * hash01((x + shift) / 8, row, 59)));
        }
      break;
    }
    case KitCell::AwningRed:
    case KitCell::AwningGreen:
    case KitCell::AwningBlue:
    case KitCell::AwningYellow: {
      static const std::map<KitCell, Color> kColours = {{KitCell::AwningRed, {0.75f, 0.12f, 0.1f, 1}},
                                                        {KitCell::AwningGreen, {0.1f, 0.5f, 0.25f, 1}},
                                                        {KitCell::AwningBlue, {0.12f, 0.3f, 0.7f, 1}},
                                                        {KitCell::AwningYellow, {0.9f, 0.7f, 0.1f, 1}}};
      // Stripes of eight pixels, colour first: x 0 to 7 coloured, 8 to 15 white, and so on.
      for (int x = 0; x < n; ++x) rect(x, 0, x + 1, n, (x / 8) % 2 ? white : kColours.at(cell));
      break;
    }
  }
}

}  // namespace

// Returns the mesh with its uv area confined to one cell; any uvOrigin, uvSize and tile it came
// with are replaced. Index 6, for example, is column 2, row 1.
MeshDesc kitCell(MeshDesc mesh, KitCell cell) {
  const int index = static_cast<int>(cell);
  const Vec2 cellSize{kStreetAtlasSize.x / kAtlasCells, kStreetAtlasSize.y / kAtlasCells};
  const Vec2 inset{kCellInset * kStreetAtlasSize.x, kCellInset * kStreetAtlasSize.y};
  mesh.uvOrigin = {kStreetAtlasOrigin.x + static_cast<float>(index % kAtlasCells) * cellSize.x + inset.x,
                   kStreetAtlasOrigin.y + static_cast<float>(index / kAtlasCells) * cellSize.y + inset.y};
  // The inset comes off both sides, so a mesh shows the middle 60 of a cell's 64 pixels.
  mesh.uvSize = {cellSize.x - 2 * inset.x, cellSize.y - 2 * inset.y};
  mesh.tile = 0;
  return mesh;
}

// 0 means the material has no ground texture here.
float groundTile(std::string_view material) {
  const auto& all = groundMaterials();
  const auto it = all.find(material);
  return it == all.end() ? 0.0f : it->second.second;
}

TextureImage groundTexture(std::string_view material) {
  const auto& all = groundMaterials();
  const auto it = all.find(material);
  // An unknown name yields a default-constructed image, not an error.
  if (it == all.end()) return {};
  Canvas c(kGroundPixels, kGroundPixels);
  for (int y = 0; y < kGroundPixels; ++y)
    for (int x = 0; x < kGroundPixels; ++x) c.set(x, y, it->second.first(x, y));
  return c.take();
}

TextureImage streetKitImage(bool night) {
  Canvas c(kCellPixels * kAtlasCells, kCellPixels * kAtlasCells);
  // The grid holds 16 cells; one numbered 16 or more would fall below the image and be dropped by
  // Canvas::set.
  for (int i = 0; i < kKitCells; ++i)
    paintCell(c, static_cast<KitCell>(i), (i % kAtlasCells) * kCellPixels, (i / kAtlasCells) * kCellPixels, night);
  TextureImage image = c.take();
  if (!night) return image;
  // At night the material glows (facades.h): the cells without light of their own are darkened
  // so that only the shop windows and glazed doors look lit.
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      // The cell is worked back from the pixel: (200, 70) is column 3, row 1, so cell 7.
      if (litAtNight(static_cast<KitCell>((y / kCellPixels) * kAtlasCells + x / kCellPixels))) continue;
      // Three channels only, so alpha stays 255. Whole-number division turns 255 into 63.
      for (int ch = 0; ch < 3; ++ch) {
        uint8_t& v = image.rgba[static_cast<size_t>((y * image.width + x) * 4 + ch)];
        v = static_cast<uint8_t>(v / kNightDarkening);
      }
    }
  return image;
}

void defineGroundLook(MaterialLibrary& library) {
  for (const auto& [name, painter] : groundMaterials()) {
    // The texture is stored under the material's own name, and the next call attaches it by that
    // name.
    library.setTexture(name, groundTexture(name));
    library.setMainTexture(name, name);
  }
}

}  // namespace ravo
