// The labels table: the language chosen from the locale, the table read and refused with what is
// wrong and where, a Text with a label showing its text, an unknown key showing itself.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/log.h"
#include "platform/ui/labels.h"
#include "platform/ui/ui_elements.h"
#include "support/temp_content.h"
#include "ui_fixture.h"

namespace ravo {
namespace {

// Each case gives three locale settings in falling priority: all, then messages, then lang. The
// first that is set decides, even when a later one names another language: "en_US" before two
// "id_ID" gives English. An empty string counts as unset, as the last case shows.
TEST(Labels, TheLocaleChoosesIndonesianForIdAndEnglishOtherwise) {
  struct Case {
    const char *all, *messages, *lang;
    Language expected;
  };
  for (const Case& c : {Case{nullptr, nullptr, nullptr, Language::English},
                        Case{nullptr, nullptr, "id_ID.UTF-8", Language::Indonesian},
                        Case{nullptr, nullptr, "id", Language::Indonesian},
                        Case{nullptr, nullptr, "id@latin", Language::Indonesian},
                        Case{nullptr, nullptr, "en_GB.UTF-8", Language::English},
                        Case{nullptr, nullptr, "ido_XX", Language::English},  // another language starting "id"
                        Case{nullptr, nullptr, "C.UTF-8", Language::English},
                        Case{nullptr, "id_ID", "en_US", Language::Indonesian},
                        Case{"en_US", "id_ID", "id_ID", Language::English},
                        Case{"", "", "id_ID", Language::Indonesian}}) {
    // A null pointer must not be streamed as a C string, so an unset setting is printed as "-".
    EXPECT_EQ(languageOfLocale(c.all, c.messages, c.lang), c.expected)
        << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-") << " " << (c.lang ? c.lang : "-");
  }
  EXPECT_EQ(languageNamed("id"), Language::Indonesian);
  EXPECT_EQ(languageNamed("en"), Language::English);
  // The name must match exactly, in lower case; otherwise there is no language to return.
  EXPECT_FALSE(languageNamed("ID"));
}

class LabelsTable : public ::testing::Test {
 protected:
  std::filesystem::path write(const std::string& text) {
    const std::filesystem::path file = content.root() / "labels.json";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a test loads it.
    std::ofstream(file) << text;
    return file;
  }
  test::TempContent content;
};

TEST_F(LabelsTable, ReadsTheTextOfTheChosenLanguage) {
  const auto file = write(R"({"lights": {"en": "Lights", "id": "Lampu"}})");
  EXPECT_EQ(Labels::load(file, Language::English).text("lights"), "Lights");
  EXPECT_EQ(Labels::load(file, Language::Indonesian).text("lights"), "Lampu");
}

TEST_F(LabelsTable, ABadTableIsRefusedSayingWhatAndWhere) {
  struct Case {
    const char* table;
    const char* mentions;
  };
  // The cases go from the outside in: broken JSON, a wrong top level, an entry that is no object,
  // a missing translation, a translation that is no text, and a language the table does not know.
  // Both languages are needed, even though English alone is asked for here.
  for (const Case& c : {Case{"{", "not JSON"}, Case{"[]", "expected an object"},
                        Case{R"({"map": "Map"})", "\"map\": expected"},
                        Case{R"({"map": {"en": "Map"}})", "\"map\".id: expected a text"},
                        Case{R"({"map": {"en": "Map", "id": 3}})", "\"map\".id: expected a text"},
                        Case{R"({"map": {"en": "Map", "id": "Peta", "fr": "Carte"}})", "unknown language \"fr\""}}) {
    const auto file = write(c.table);
    try {
      Labels::load(file, Language::English);
      // Reached only when load did not throw; it records the failure and lets the remaining cases
      // run.
      ADD_FAILURE() << c.table;
    } catch (const std::runtime_error& e) {
      // The message must carry the file's path as well as the place inside it.
      EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
  }
  // A file that does not exist is refused with an exception too, not read as an empty table.
  EXPECT_THROW(Labels::load(content.root() / "none.json", Language::English), std::runtime_error);
}

TEST_F(LabelsTable, AnUnknownKeyShowsItselfWithOneWarning) {
  const Labels labels = Labels::load(write(R"({"map": {"en": "Map", "id": "Peta"}})"), Language::English);
  std::vector<std::string> warnings;
  // The sink writes into a local vector, so it has to be removed before that vector goes away.
  const int sink = addLogSink([&](LogLevel level, std::string_view text) {
    if (level == LogLevel::Warning) warnings.emplace_back(text);
  });
  EXPECT_EQ(labels.text("lights"), "lights");
  // Asking again for the same missing key gives the key again, but no second warning: a text read
  // each frame would otherwise fill the log.
  EXPECT_EQ(labels.text("lights"), "lights");
  removeLogSink(sink);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("\"lights\""), std::string::npos);
}

class LabelledTexts : public test::UiWorld {};

// A Text with a label shows the table's text from its creation, also one in a panel shown later;
// one without keeps the text it was given.
TEST_F(LabelledTexts, ShowTheTextOfTheirKeyInThePlayersLanguage) {
  content.write("labels.json", R"({"close": {"en": "Close", "id": "Tutup"}, "map": {"en": "Map", "id": "Peta"}})");
  Labels labels = Labels::load(content.root() / "labels.json", Language::Indonesian);
  // The table is provided before the scene loads, because a Text with a label takes its words from
  // it when created.
  world.provide<Labels>(&labels);
  load({test::canvas("C", {test::node("Close", {test::at(0, 0, 10, 10), {{"type", "Text"}, {"label", "close"}}}),
                           test::node("Name", {test::at(0, 0, 10, 10), {{"type", "Text"}, {"text", "Satu"}}}),
                           test::node("Later", {test::at(0, 0, 10, 10), {{"type", "Text"}, {"label", "map"}}})})});
  // Hidden straight after loading and shown later, this text must still come up in Indonesian.
  world.findByPath("/C/Later")->setActive(false);
  EXPECT_EQ(get<Text>("/C/Close")->text, "Tutup");
  EXPECT_EQ(get<Text>("/C/Name")->text, "Satu");
  world.findByPath("/C/Later")->setActive(true);
  frames(1);
  EXPECT_EQ(get<Text>("/C/Later")->text, "Peta");
}

}  // namespace
}  // namespace ravo
