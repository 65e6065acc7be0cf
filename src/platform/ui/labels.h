// Labels: every text the game shows on screen, in the player's language, from one table.
//
// The table is a JSON file (the game's is content/text/labels.json) mapping a label's key to its
// text in each language: {"lights": {"en": "Lights", "id": "Lampu"}, ...}; every entry has both.
// A Text whose `label` names a key shows that text, set when the Text is created (the first time
// its object is shown); code asks with labelText(). The language is chosen once, at start: from the command line, else from the
// locale (LC_ALL, LC_MESSAGES, LANG, the first one set): Indonesian for "id" ("id", "id_ID",
// "id_ID.UTF-8"...), English for anything else. It is not stored.
//
// A key the table lacks reads as the key itself, with a warning once per key, so a missing text
// shows and is found; a table that cannot be read is refused with an error naming the file and
// the entry.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace ravo {

class World;

enum class Language { English, Indonesian };

std::optional<Language> languageNamed(std::string_view code);  // "en" or "id"; nothing otherwise
std::string_view languageCode(Language language);              // "en" or "id"
// The locale's language: the first of the three values that is set and not empty decides.
Language languageOfLocale(const char* lcAll, const char* lcMessages, const char* lang);
Language languageOfEnvironment();  // languageOfLocale on this process's LC_ALL, LC_MESSAGES, LANG

class Labels {
 public:
  Labels() = default;  // no table: every key reads as itself
  // Reads the table; throws std::runtime_error saying what is wrong, and where, in `file`.
  static Labels load(const std::filesystem::path& file, Language language);

  Language language() const { return language_; }
  const std::string& text(const std::string& key) const;  // the key itself when unknown (warned once)
  bool has(const std::string& key) const { return texts_.count(key) != 0; }

 private:
  Language language_ = Language::English;
  std::map<std::string, std::string> texts_;  // key -> text in language_
  mutable std::set<std::string> warned_;
};

// The text of `key` through the world's Labels service; the key itself without one.
std::string labelText(const World& world, const std::string& key);

}  // namespace ravo
