// Spawner: makes copies of random templates at its own place on a repeating schedule: the first
// `spawnDelay` seconds after its first frame, then one every `spawnTime` seconds, each picked
// uniformly from `enemies`, until stopSpawn() (spawning then ends at the next frame). With no
// template in `enemies` nothing is made (logged once).
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class Spawner : public Component {
 public:
  float spawnTime = 5;             // s between spawns
  float spawnDelay = 3;            // s before the first
  std::vector<TemplateRef> enemies;

  void Spawn();      // one copy of a random template, now
  void stopSpawn();  // ends the schedule at the next frame

  static void describe(TypeBuilder<Spawner>& t);

 protected:
  void onFirstFrame() override;
  void onFrame() override;

 private:
  bool Spawning = false;           // true: stop spawning
  bool reportedEmpty_ = false;
};

}  // namespace ravo
