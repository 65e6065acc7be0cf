// The characters on-screen texts can show: the desktop's UI pass loads one font and bakes only
// these ranges of it into its glyph atlas, so a character outside them shows as "?".
#pragma once

namespace ravo {

inline constexpr const char* kGuiFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";  // fonts-dejavu-core

// Pairs of first and last code point, closed by 0: Latin-1; dashes, quotes and the ellipsis;
// the arrows, mathematical and technical signs, shapes and symbols, and the circle arrows the
// driving panels draw with.
inline constexpr char32_t kGuiGlyphRanges[] = {0x0020, 0x00FF, 0x2010, 0x2027, 0x2190, 0x23FF, 0x25A0, 0x26FF, 0x27F0, 0x27FF, 0};

constexpr bool guiFontCovers(char32_t c) {
  for (int i = 0; kGuiGlyphRanges[i]; i += 2)
    if (c >= kGuiGlyphRanges[i] && c <= kGuiGlyphRanges[i + 1]) return true;
  return false;
}

}  // namespace ravo
