// Line breaks for on-screen text, as a painter lays it out in a rectangle.
//
// Where a line would run past `width`, it breaks at its last run of spaces after a word (the
// run becomes the line break); a word wider than the width stays whole and runs past it, so a figure
// such as "109.9" is never cut in two. Line breaks already in the text and runs of spaces
// (leading spaces that right-align a figure) are kept. `measure` gives the width of a piece of
// text in the same units as `width` (screen pixels for the painter).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace ravo {

std::string breakLines(std::string_view text, float width, const std::function<float(std::string_view)>& measure);

}  // namespace ravo
