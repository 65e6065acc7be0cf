// One language on screen: every text the game's scenes show comes from the labels table (or is a
// name: a city's, or one the code fills in), and the table has both languages of every key,
// including those the code asks for.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>

#include "platform/core/reflection.h"
#include "platform/render/gui_font.h"
#include "platform/ui/labels.h"

namespace ravo {
namespace {

const std::filesystem::path kTable = RAVO_CONTENT_DIR "/text/labels.json";

struct SceneText {
  std::string where, label, text;
};

std::vector<SceneText> textsOf(const std::string& scene) {
  std::vector<SceneText> out;
  const std::function<void(const Json&, const std::string&)> walk = [&](const Json& o, const std::string& path) {
    const std::string here = path + "/" + o.value("name", "?");
    for (const Json& c : o.value("components", Json::array()))
      if (c.value("type", "") == "Text") out.push_back({scene + ":" + here, c.value("label", ""), c.value("text", "")});
    for (const Json& child : o.value("children", Json::array())) walk(child, here);
  };
  const Json doc = Json::parse(std::ifstream(RAVO_CONTENT_DIR "/scenes/" + scene + ".json"));
  for (const Json& o : doc["objects"]) walk(o, "");
  return out;
}

TEST(GameLabels, EveryTextOnScreenComesFromTheTableInBothLanguages) {
  const Labels english = Labels::load(kTable, Language::English);
  const Labels indonesian = Labels::load(kTable, Language::Indonesian);
  const std::regex cityButton(R"(\d  [A-Z][a-z]+)");  // "1  Satu": a name, the same in both
  int labelled = 0;
  for (const std::string scene : {"GameMenu", "GamePlay", "AirShow"})
    for (const SceneText& t : textsOf(scene)) {
      if (t.label.empty()) {
        EXPECT_TRUE(t.text.empty() || std::regex_match(t.text, cityButton)) << t.where << " shows \"" << t.text << "\" without a label";
        continue;
      }
      ++labelled;
      EXPECT_TRUE(english.has(t.label)) << t.where << ": no label \"" << t.label << "\"";
    }
  EXPECT_GT(labelled, 50);
  for (const char* key : {"trip_time", "jobs_done", "picture_refused", "choose_picture", "cancel", "no_pictures", "not_a_picture", "share_nothing",
                          "share_copy", "share_folder", "share_open", "share_copied", "share_no_clipboard"})
    EXPECT_TRUE(english.has(key)) << key;
  // The driving screen's words differ between the two languages (its symbols need not).
  EXPECT_EQ(english.text("get_out"), "Get out");
  EXPECT_EQ(indonesian.text("get_out"), "Turun");
}

// Code points of a UTF-8 text (the table's texts are valid UTF-8: the JSON reader checks).
std::u32string codePoints(const std::string& text) {
  std::u32string out;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int more = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    char32_t c = more == 0 ? lead : lead & (0x3F >> more);
    for (int k = 1; k <= more; ++k) c = c << 6 | (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0x3F);
    out.push_back(c);
    i += static_cast<size_t>(more) + 1;
  }
  return out;
}

// Every character of every label, in both languages, is one the UI's font atlas holds: the
// helicopter's turn buttons showed "?" for their circle arrows.
TEST(GameLabels, EveryLabelIsDrawnWithCharactersTheFontHolds) {
  const Json table = Json::parse(std::ifstream(kTable));
  for (const auto& [key, languages] : table.items())
    for (const auto& [language, text] : languages.items())
      for (const char32_t c : codePoints(text.get<std::string>()))
        EXPECT_TRUE(guiFontCovers(c)) << key << " (" << language << ") has U+" << std::hex << static_cast<uint32_t>(c);
}

}  // namespace
}  // namespace ravo
