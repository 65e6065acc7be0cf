// The console's command table: every console command, once, with its usage line and handler.
//
// Each module registers its own commands in its add...Commands(CommandTable&, ...) function,
// which a host calls once when it sets up its console (the console adds the engine's own). The
// console splits each script line into words and runs it here: the first word picks the command.
// `help` answers with usages(), so whatever is registered is listed.
//
//   table.add("tilt", "tilt X Y Z", [&](const ConsoleArgs& a) -> Json {
//     if (a.count() != 4) throw UsageError();        // "usage: tilt X Y Z"
//     ...
//     return {{"tilt", ...}};                        // the reply's value
//   });
//   Json value = table.run(ConsoleArgs::split("tilt 0 -1 0"));
//
// A handler's reply is the value it returns; Json(Json::value_t::discarded) means no reply line
// (commands that only act or wait). Failures are exceptions, and each becomes one error line:
//   UsageError      the words do not fit the command: the table adds its usage line
//   ConsoleError    anything else the player should read (an unknown path, a refused click)
//   std::exception  the message as it stands
//
// Sections: one command line, errors, the table.
#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ravo {

// ============================================================================ one command line

using CommandWords = std::vector<std::string>;  // the words after the command name

struct ConsoleArgs {
  std::vector<std::string> words;  // words[0] is the command
  std::string line;                // the whole line as written
  std::vector<size_t> starts;      // where each word starts in `line`
  size_t count() const { return words.size(); }
  const std::string& operator[](size_t i) const { return words[i]; }
  std::string restFrom(size_t i) const;  // the raw text from word i to the end
  CommandWords arguments() const;        // the words after the command name

  // Splits a line into words: spaces and tabs separate, "double quotes" group, with JSON
  // escapes. Throws ConsoleError on an unterminated quote or a bad escape.
  static ConsoleArgs split(std::string_view line);
};

// ============================================================================ errors

// A command failed; the message is for the player and becomes the error line's text.
struct ConsoleError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The words do not fit the command's usage. A handler throws it with what was wrong (or
// nothing); the table throws it on with the message "DETAIL (usage: USAGE)", or "usage: USAGE"
// without a detail, and usage() set.
class UsageError : public ConsoleError {
 public:
  explicit UsageError(const std::string& detail = {}) : ConsoleError(detail) {}
  UsageError(const std::string& detail, std::string usage);
  const std::string& usage() const { return usage_; }  // empty until the table has added it

 private:
  std::string usage_;
};

// ============================================================================ the table

class CommandTable {
 public:
  using Json = nlohmann::json;
  using Handler = std::function<Json(const ConsoleArgs& args)>;  // returns the reply's value

  // Adds a command. A name already in the table is refused: the first one stays, an error line
  // in the log names the command and both usages, and add returns false.
  bool add(std::string name, std::string usage, Handler handler);
  // Runs the command args[0] names and returns its reply. Throws ConsoleError for an empty line
  // or an unknown name, UsageError with the usage line, or what the handler throws.
  Json run(const ConsoleArgs& args) const;
  // Every command's usage line by name, sorted by name (the `help` reply).
  Json usages() const;

 private:
  struct Command {
    std::string usage;
    Handler handler;
  };
  std::map<std::string, Command, std::less<>> commands_;
};

}  // namespace ravo
