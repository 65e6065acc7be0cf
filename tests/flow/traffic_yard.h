// A whole headless game session on flat ground with the game's own vehicle templates: the
// player's Hatchback and a traffic spawner whose lanes each test lays out. Copies the game's
// project settings, templates and materials into a throw-away content folder.
#pragma once

#include <optional>
#include <vector>

#include "app/game_setup.h"
#include "platform/packages/traffic/traffic_spawner.h"
#include "support/temp_content.h"

namespace ravo::test {

class TrafficYard {
 public:
  TrafficYard();
  ~TrafficYard();

  void frames(int count);           // frames of 0.02 s (one physics step each)
  void seconds(float s) { frames(static_cast<int>(s * 50)); }
  std::vector<Object*> cars() const;  // the live traffic cars
  Footprint footprint(const Object& o) const;  // its box collider on the ground

  TempContent content;
  std::filesystem::path dataDir;
  std::optional<GameSession> session;
  TrafficSpawner* spawner = nullptr;
  Object* player = nullptr;
};

}  // namespace ravo::test
