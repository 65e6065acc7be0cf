/*
 * Turns the command line into an Options value, driven by one table that holds each option's name,
 * argument, help text and storing function. parseOptions finds the entry for an argument, works
 * out its value and lets the entry's function check and store it. usageText prints the same table,
 * so a new entry is both parsed and listed in the help. usageLine is written out by hand and has
 * to be extended separately.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

#include "platform/ui/labels.h"

namespace ravo {

namespace {

// The argument text does two jobs: the help shows it, and its presence tells parseOptions that the
// option takes a value.
struct OptionEntry {
  const char* name;
  const char* argument;  // nullptr for a flag
  const char* help;
  std::function<bool(Options&, const std::string&)> apply;  // false: bad value
};

// The whole text must be a number: "12px" stops at the p and is refused, as are an empty text and
// a leading space or plus sign. out changes only on success. T is deduced from out, min and max
// together, so the three must have the same type, which is why the seed's limits are written as
// unsigned.
template <class T>
bool parseWhole(const std::string& text, T& out, T min, T max) {
  T v{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < min || v > max) return false;
  out = v;
  return true;
}

bool parsePositive(const std::string& text, double& out, double max) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // strtod also accepts "inf" and "nan", which the finite test turns away. The check on *end
  // refuses trailing text such as "0.5s".
  if (text.empty() || *end != '\0' || !std::isfinite(v) || v <= 0 || v > max) return false;
  out = v;
  return true;
}

const std::vector<OptionEntry>& optionTable() {
  // Built on the first call and shared from then on. A flag's function returns the true it has
  // just assigned, so it cannot fail. Some functions store the value before checking it, which
  // does no harm because parseOptions drops the whole Options on a failure.
  static const std::vector<OptionEntry> table = {
      {"--headless", nullptr, "run without a window or sound, at a fixed frame time, driven by the console",
       [](Options& o, const std::string&) { return o.headless = true; }},
      {"--script", "FILE|-", "run console commands from FILE (or standard input) and print JSON lines",
       [](Options& o, const std::string& v) { o.script = v; return !v.empty(); }},
      {"--data-dir", "DIR", "keep the stored preferences in DIR (default $XDG_DATA_HOME/ravo-drive)",
       [](Options& o, const std::string& v) { o.dataDir = v; return !v.empty(); }},
      {"--pictures-dir", "DIR", "pictures folder for the picker and screenshots (default XDG PICTURES)",
       [](Options& o, const std::string& v) { o.picturesDir = v; return !v.empty(); }},
      {"--content", "DIR", "the game's content folder (default: found beside the program)",
       [](Options& o, const std::string& v) { o.contentDir = v; return !v.empty(); }},
      {"--scene", "NAME", "start in scene NAME instead of the menu",
       [](Options& o, const std::string& v) { o.scene = v; return !v.empty(); }},
      {"--dt", "SECONDS", "headless frame time (default 0.016667)",
       [](Options& o, const std::string& v) { return parsePositive(v, o.frameSeconds, 1.0); }},
      {"--width", "W", "screen or window width in pixels",
       [](Options& o, const std::string& v) { return parseWhole(v, o.width, 1, 16384); }},
      {"--height", "H", "screen or window height in pixels",
       [](Options& o, const std::string& v) { return parseWhole(v, o.height, 1, 16384); }},
      {"--dpi", "D", "headless screen density in dots per inch",
       [](Options& o, const std::string& v) {
         // parsePositive writes a double while dpi is a float, so the value passes through a local
         // and dpi is set only once it is accepted.
         double d = 0;
         if (!parsePositive(v, d, 2000)) return false;
         o.dpi = static_cast<float>(d);
         return true;
       }},
      {"--seed", "N", "seed of the game's random numbers (default 0)",
       [](Options& o, const std::string& v) { return parseWhole(v, o.seed, 0u, 4294967295u); }},
      {"--offline", nullptr, "headless: report no network connection",
       [](Options& o, const std::string&) { return o.offline = true; }},
      {"--language", "en|id", "the language on screen, English or Indonesian (default: from the locale)",
       [](Options& o, const std::string& v) { o.language = v; return languageNamed(v).has_value(); }},
      {"--version", nullptr, "print the version and exit", [](Options& o, const std::string&) { return o.showVersion = true; }},
      {"--help", nullptr, "print this help and exit", [](Options& o, const std::string&) { return o.showHelp = true; }},
  };
  return table;
}

}  // namespace

// Options are applied from left to right, so when one is repeated the later value wins. The first
// bad argument ends the parsing.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
  Options options;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::string value;
    bool hasInlineValue = false;
    // The split is at the first equals sign, so "--scene=a=b" gives the name "--scene" and the
    // value "a=b". The flag is kept apart from the value because "--scene=" does carry a value, an
    // empty one.
    if (const size_t eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      hasInlineValue = true;
    }
    const OptionEntry* known = nullptr;
    for (const OptionEntry& s : optionTable())
      if (name == s.name) known = &s;
    if (!known) {
      error = "unknown option \"" + args[i] + "\"";
      return std::nullopt;
    }
    if (known->argument && !hasInlineValue) {
      if (i + 1 >= args.size()) {
        error = std::string(known->name) + " needs " + known->argument;
        return std::nullopt;
      }
      // The next argument is taken as it stands, which lets "--script -" work. Advancing i here
      // keeps the loop from reading the value as an option.
      value = args[++i];
    } else if (!known->argument && hasInlineValue) {
      error = std::string(known->name) + " takes no value";
      return std::nullopt;
    }
    if (!known->apply(options, value)) {
      // Only options with an argument can get here, since the flags' functions return true, so
      // known->argument is not null.
      error = "bad value \"" + value + "\" for " + known->name + " " + known->argument;
      return std::nullopt;
    }
  }
  return options;
}

std::string usageLine() {
  return "usage: ravo-drive [--headless] [--script FILE|-] [--data-dir DIR] [--pictures-dir DIR] [--scene NAME] "
         "[--dt SECONDS] [--width W --height H] [--dpi D] [--seed N] [--offline] [--language en|id] [--content DIR] "
         "[--version] [--help]";
}

std::string usageText() {
  std::string text = usageLine() + "\n\nRavo Drive, an open-world driving game.\n\nOptions:\n";
  for (const OptionEntry& s : optionTable()) {
    std::string left = std::string("  ") + s.name + (s.argument ? std::string(" ") + s.argument : "");
    // Pads the left column to 26 characters: "  --headless" has 12 and gains 14 spaces. An entry
    // too long for the column still gets two spaces before its help.
    left.resize(std::max<size_t>(left.size() + 2, 26), ' ');
    text += left + s.help + "\n";
  }
  return text;
}

}  // namespace ravo
