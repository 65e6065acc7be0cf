/*
 * Hands argument lists straight to parseOptions and checks what comes back. One long list must
 * fill the fields of the returned options, and a table of faulty lists must each give an empty
 * result plus an error text holding the expected words.
 */
#include <gtest/gtest.h>

#include "app/options.h"

namespace ravo {
namespace {

TEST(CommandLine, ReadsEveryOption) {
  std::string error;
  // Only --data-dir is joined to its value by an equals sign; the other values follow as separate
  // arguments, so both spellings are covered. A lone "-" must pass as a value, not as an option.
  const auto o = parseOptions({"--headless", "--script", "-", "--data-dir=/tmp/d", "--pictures-dir", "/tmp/p", "--scene",
                               "GamePlay", "--dt", "0.02", "--width", "800", "--height", "600", "--dpi", "320", "--seed",
                               "42", "--offline", "--language", "id"},
                              error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->script, "-");
  EXPECT_EQ(o->dataDir, "/tmp/d");
  EXPECT_EQ(o->scene, "GamePlay");
  EXPECT_DOUBLE_EQ(o->frameSeconds, 0.02);
  EXPECT_EQ(o->width, 800);
  EXPECT_EQ(o->dpi, 320.0f);
  EXPECT_EQ(o->seed, 42u);
  EXPECT_TRUE(o->offline);
  EXPECT_EQ(o->language, "id");
}

TEST(CommandLine, RefusesBadInputSayingWhat) {
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
  };
  // "1x" starts with a digit, so a parser that stops at the first bad character would wrongly
  // accept it.
  for (const Case& c : {Case{{"--bogus"}, "unknown option \"--bogus\""}, Case{{"--dt"}, "--dt needs SECONDS"},
                        Case{{"--dt", "0"}, "bad value \"0\" for --dt"}, Case{{"--dt", "fast"}, "for --dt"},
                        Case{{"--width", "-5"}, "for --width"}, Case{{"--seed", "1x"}, "for --seed"},
                        Case{{"--headless=yes"}, "takes no value"}, Case{{"--script", ""}, "for --script"},
                        Case{{"--language", "fr"}, "bad value \"fr\" for --language en|id"}}) {
    std::string error;
    EXPECT_FALSE(parseOptions(c.args, error));
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace ravo
