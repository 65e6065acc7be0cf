// The command line of ravo-drive.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ravo {

struct Options {
  bool headless = false;
  bool showHelp = false;
  bool showVersion = false;
  std::string script;        // console script file, "-" for standard input, "" for none
  std::string dataDir;       // "" = the XDG data folder
  std::string picturesDir;   // "" = the XDG pictures folder
  std::string contentDir;    // "" = found beside the program
  std::string scene;         // "" = the start scene
  double frameSeconds = 1.0 / 60.0;  // headless fixed frame time
  int width = 1280;
  int height = 720;
  float dpi = 160;
  uint32_t seed = 0;
  bool offline = false;      // headless: the network counts as unreachable
  std::string language;      // "en" or "id"; "" = from the locale (LC_ALL, LC_MESSAGES, LANG)
};

// Parses argv; on a bad command line returns nullopt and sets `error` to say what and where.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);

std::string usageText();    // the --help text, every option
std::string usageLine();    // one line for errors

}  // namespace ravo
