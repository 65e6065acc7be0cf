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
// Commands live in one CommandTable (platform/core/command_table.h): the console adds the
// engine's own, modules add theirs through commands(). A usage error's line also carries the
// command's usage line: {"type":"error",...,"text":"... (usage: frames N)","usage":"frames N"}.
#pragma once

#include <functional>
#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/command_table.h"
#include "platform/core/world.h"

namespace ravo {

class StoredPreferences;

class Console {
 public:
  Console(World& world, std::istream& in, std::ostream& out);
  ~Console();

  CommandTable& commands() { return commands_; }  // for the modules' add...Commands functions
  void pump();                                   // run commands until one waits for frames
  bool finished() const { return finished_; }
  int exitCode() const { return exitCode_; }
  void event(std::string kind, Json fields);     // writes an "event" line (ads, pictures...)
  void setPreferences(StoredPreferences* prefs) { prefs_ = prefs; }

 private:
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
  void fail(const std::string& text, const std::string& usage = {});
  Object* object(const std::string& path) const;
  Component* component(const std::string& pathAndType) const;
  Json objectJson(const Object& o) const;
  Json objectProperty(const std::string& target) const;
  Json treeJson(const Object& o) const;
  Json storedPreference(const std::string& key) const;  // {"key", "kind", "value"}; null when missing
  Json prefsCommand(const ConsoleArgs& a);
  Json expectCommand(const ConsoleArgs& a);
  void waitFor(std::function<bool()> until, double seconds, std::string failure);
  // What waits (`seconds`, the deadlines of `wait`) count: game time, and real time while the
  // game is paused, so that a script can wait through a pause and a wait always ends.
  double waitClock();

  World& world_;
  std::istream& in_;
  std::ostream& out_;
  CommandTable commands_;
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
