#include <gtest/gtest.h>

#include "platform/ui/line_breaks.h"

namespace ravo {
namespace {

// Every character 10 units wide.
float tenEach(std::string_view s) { return 10.0f * static_cast<float>(s.size()); }

TEST(LineBreaks, BreakBetweenWordsAndNeverInsideOne) {
  struct Case {
    std::string text;
    float width;
    std::string laidOut;
  };
  const Case cases[] = {
      {"109.9\n\n", 30, "109.9\n\n"},              // a figure wider than its box stays whole
      {" 85.2", 30, " 85.2"},                      // leading spaces are no break
      {"Rate the game now", 80, "Rate the\ngame now"},
      {"Rate the game now", 1000, "Rate the game now"},
      {"go supercalifragilistic now", 50, "go\nsupercalifragilistic\nnow"},
      {"one two\nthree four", 70, "one two\nthree\nfour"},  // its own breaks stay
      {"a  b  c", 30, "a\nb\nc"},                  // a break takes the whole run of spaces
      {"", 10, ""},
      {"\n", 10, "\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(breakLines(c.text, c.width, tenEach), c.laidOut) << '"' << c.text << '"';
}

}  // namespace
}  // namespace ravo
