// The console: the game's QA interface. Reads commands, one per line, and writes one JSON object
// per line: every log line, every answer, every error.
//
//   {"type":"log","frame":12,"t":0.2,"level":"info","text":"..."}
//   {"type":"reply","frame":12,"t":0.2,"line":3,"cmd":"get","value":...}
//   {"type":"error","frame":12,"t":0.2,"line":3,"text":"..."}
//   {"type":"event","frame":12,"t":0.2,"kind":"...",...}
//
// Life cycle: the host calls pump() before every frame. pump() runs commands until one asks for
// frames (`frames`, `seconds`, `wait`), then returns so the host can run them; a frame-wait
// defers the rest of the script. An error stops the script: finished() turns true and
// exitCode() is 1. End of input or `quit`: exit code 0.
//
// Commands live in one table (name, usage, handler); modules add theirs with addCommand.
#pragma once

#include <functional>
#include <istream>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/world.h"
#include "platform/input/input_commands.h"

namespace ravo {

class StoredPreferences;

// One parsed command line.
struct ConsoleArgs {
  std::vector<std::string> words;  // words[0] is the command
  std::string line;                // the whole line as written
  std::vector<size_t> starts;      // where each word starts in `line`
  size_t count() const { return words.size(); }
  const std::string& operator[](size_t i) const { return words[i]; }
  std::string restFrom(size_t i) const;  // the raw text from word i to the end
};

// Thrown by handlers; becomes an error line naming the script line.
struct ConsoleError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Console {
 public:
  using Handler = std::function<Json(const ConsoleArgs&)>;  // returns the reply's value

  Console(World& world, std::istream& in, std::ostream& out);
  ~Console();

  void addCommand(std::string name, std::string usage, Handler handler);
  CommandAdder commandAdder();                   // for the modules' add...Commands functions
  void pump();                                   // run commands until one waits for frames
  bool finished() const { return finished_; }
  int exitCode() const { return exitCode_; }
  void event(std::string kind, Json fields);     // writes an "event" line (ads, pictures...)
  void setPreferences(StoredPreferences* prefs) { prefs_ = prefs; }

  // Splits a line into words: spaces separate, "double quotes" group, with JSON escapes.
  static ConsoleArgs split(std::string_view line);

 private:
  struct Command {
    std::string usage;
    Handler handler;
  };
  struct Wait {
    int framesLeft = 0;                // frames still to run
    std::function<bool()> until;       // or: a condition checked after each frame
    double deadline = 0;               // game time at which `until` fails
    std::string failure;               // the error text when the deadline passes
  };

  void addEngineCommands();
  bool nextLine(std::string& line);
  void execute(const std::string& line);
  bool waiting();                      // true while a wait still holds frames back
  void write(Json line);
  void fail(const std::string& text);
  Object* object(const std::string& path) const;
  Component* component(const std::string& pathAndType) const;
  Json objectJson(const Object& o) const;
  Json objectProperty(const std::string& target) const;
  Json treeJson(const Object& o) const;
  Json prefsCommand(const ConsoleArgs& a);
  Json expectCommand(const ConsoleArgs& a);
  void waitFor(std::function<bool()> until, double seconds, std::string failure);
  // What waits (`seconds`, the deadlines of `wait`) count: game time, and real time while the
  // game is paused, so that a script can wait through a pause and a wait always ends.
  double waitClock();

  World& world_;
  std::istream& in_;
  std::ostream& out_;
  std::map<std::string, Command, std::less<>> commands_;
  StoredPreferences* prefs_ = nullptr;
  Wait wait_;
  int lineNumber_ = 0;
  bool finished_ = false;
  int exitCode_ = 0;
  int logSink_ = 0;
  double pausedSeconds_ = 0;        // real seconds the game has spent paused, counted by waitClock
  uint64_t pauseCountedFrame_ = 0;  // the last frame waitClock counted
  std::vector<std::string> recentLog_;  // log lines since the script last finished waiting for frames
};

}  // namespace ravo
