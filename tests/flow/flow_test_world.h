// A real World for flow-layer tests: a throw-away content folder, an in-memory store and the
// engine's and this layer's component types.
#pragma once

#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/prefs/stored_preferences.h"
#include "support/temp_content.h"

namespace ravo::test {

class FlowTestWorld {
 public:
  FlowTestWorld();
  ~FlowTestWorld();
  FlowTestWorld(const FlowTestWorld&) = delete;
  FlowTestWorld& operator=(const FlowTestWorld&) = delete;

  void frames(int count, double seconds = 0.1);  // runs `count` frames of `seconds` each
  bool logged(const std::string& part) const;   // some log line contains `part`
  // The test content's tags and layers plus the game's job tags ("Penumpang", "Pickup", "Put",
  // "Flesh") and its "Traffic" and "Trigger" layers.
  static ProjectSettings project(const TempContent& content);

  TempContent content;
  World world{project(content), Content(content.root())};
  StoredPreferences prefs;
  std::vector<std::string> log;

 private:
  int sink_ = 0;
};

}  // namespace ravo::test
