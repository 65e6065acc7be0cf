/*
 * Picks the player's language and serves on-screen texts from a JSON table. load() checks the
 * whole table but keeps one language's texts; text() then looks keys up, and labelText() does so
 * through the world's service.
 */
#include "platform/ui/labels.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace ravo {

std::optional<Language> languageNamed(std::string_view code) {
  if (code == "en") return Language::English;
  if (code == "id") return Language::Indonesian;
  return std::nullopt;
}

std::string_view languageCode(Language language) { return language == Language::Indonesian ? "id" : "en"; }

Language languageOfLocale(const char* lcAll, const char* lcMessages, const char* lang) {
  for (const char* value : {lcAll, lcMessages, lang}) {
    // An empty variable counts as unset, so an empty LC_ALL leaves the choice to LC_MESSAGES.
    if (!value || !*value) continue;
    const std::string_view locale(value);
    // The language part ends at the territory, the code set or the modifier.
    const std::string_view code = locale.substr(0, locale.find_first_of("_.@"));
    // "id_ID.UTF-8" is cut at the underscore to "id". A set value in another language, such as
    // "fr_FR", ends the search with English; later variables are not tried.
    return code == "id" ? Language::Indonesian : Language::English;
  }
  return Language::English;
}

Language languageOfEnvironment() {
  return languageOfLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

Labels Labels::load(const std::filesystem::path& file, Language language) {
  const auto bad = [&](const std::string& what) { return std::runtime_error(file.string() + ": " + what); };
  std::ifstream in(file);
  if (!in) throw bad("cannot be read");
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& e) {
    // Rethrown so that callers meet one exception type, with the file named.
    throw bad(std::string("not JSON (") + e.what() + ")");
  }
  if (!doc.is_object()) throw bad("expected an object of labels");
  Labels labels;
  labels.language_ = language;
  const std::string code(languageCode(language));
  for (const auto& [key, entry] : doc.items()) {
    // Both languages are checked although one is kept, so a missing translation is refused
    // whichever language is running.
    if (!entry.is_object()) throw bad("\"" + key + "\": expected {\"en\": ..., \"id\": ...}");
    for (const char* each : {"en", "id"})
      if (!entry.contains(each) || !entry[each].is_string())
        throw bad("\"" + key + "\"." + each + ": expected a text");
    for (const auto& [name, value] : entry.items())
      if (!languageNamed(name)) throw bad("\"" + key + "\": unknown language \"" + name + "\"");
    labels.texts_[key] = entry[code].get<std::string>();
  }
  return labels;
}

// The reference points into texts_ or warned_, whose elements stay put when others are inserted.
// Though const, the call may write warned_, so threads sharing a Labels need a lock.
const std::string& Labels::text(const std::string& key) const {
  if (const auto it = texts_.find(key); it != texts_.end()) return it->second;
  if (warned_.insert(key).second) logWarning("no text for the label \"" + key + "\"; it shows its key");
  return *warned_.find(key);
}

std::string labelText(const World& world, const std::string& key) {
  const Labels* labels = world.service<Labels>();
  return labels ? labels->text(key) : key;
}

}  // namespace ravo
