// A world for the aircraft paths' tests: the paths' types, an input service for the keys, the
// log captured, and a builder of a path with its node objects and aircraft.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "paths/airplane_node.h"
#include "paths/airplane_path.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "support/temp_content.h"

namespace ravo::test {

class PathsWorld : public ::testing::Test {
 protected:
  PathsWorld();
  ~PathsWorld() override;

  // A path object "Flight" with node objects under it at these world positions and an aircraft
  // "Plane"; it does not start on its own unless `playAtStart` is set afterwards.
  AirplanePath& makePath(const std::vector<Vec3>& at, AirplanePath::PathLoopingType type,
                         bool playAtStart = false);
  void frames(int n, double dt = 1.0 / 60);
  void press(const char* key, double dt = 1.0 / 60);  // down for one frame, then up
  int count(const std::string& line) const;           // log lines equal to `line`
  bool planeTransformFinite() const;

  TempContent content;
  World world{content.project(), Content(content.root())};
  Input input;
  Object* plane = nullptr;
  std::vector<std::string> log;
  std::vector<LogLevel> levels;

 private:
  int sink_ = 0;
};

// The error a degenerate path logs, for a path object of this name.
std::string degenerateMessage(const std::string& objectName);

}  // namespace ravo::test
