/*
 * A repeating schedule calls Spawn, and a flag checked each frame cancels it.
 */
#include "flow/spawner.h"

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace ravo {

void Spawner::onFirstFrame() { schedule("Spawn", spawnDelay, spawnTime); }

void Spawner::onFrame() {
  // Nothing resets the flag, so the cancelling repeats every frame and spawning cannot resume.
  if (Spawning) cancelAllScheduled();
}

void Spawner::Spawn() {
  // An empty list would leave no valid index to pick; the schedule keeps running, so templates
  // added later are used.
  if (enemies.empty()) {
    if (!reportedEmpty_) logWarning("Spawner on " + world().pathOf(&object()) + ": no templates in enemies; nothing spawned");
    reportedEmpty_ = true;
    return;
  }
  const int pick = world().randomRange(0, static_cast<int>(enemies.size()));
  // The copy takes this object's position and rotation at that moment.
  world().instantiate(enemies[static_cast<size_t>(pick)], object().position(), object().rotation());
}

void Spawner::stopSpawn() { Spawning = true; }

void Spawner::describe(TypeBuilder<Spawner>& t) {
  t.field("spawnTime", &Spawner::spawnTime, "s");
  t.field("spawnDelay", &Spawner::spawnDelay, "s");
  t.field("enemies", &Spawner::enemies);
  t.operation("Spawn", &Spawner::Spawn);
  t.operation("stopSpawn", &Spawner::stopSpawn);
}

}  // namespace ravo
