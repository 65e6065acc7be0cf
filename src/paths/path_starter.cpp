/*
 * Finds the path and the free fall once, on the first frame, then reads Space every frame and lets
 * the path's `Playing` decide between start and stop.
 */
#include "paths/path_starter.h"

#include "paths/airplane_path.h"
#include "paths/path_free_fall.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

namespace ravo {

void PathStarter::onFirstFrame() {
  path = object().getComponent<AirplanePath>();
  // Only presence is kept, so a PathFreeFall added later goes unnoticed.
  hasFreeFall = object().getComponent<PathFreeFall>() != nullptr;
}

void PathStarter::onFrame() {
  const Input* input = world().service<Input>();
  AirplanePath* flight = path.get();
  if (!flight || !input || !input->keyPressed("Space")) return;
  if (!flight->Playing) flight->StartPath();
  else if (hasFreeFall) flight->StopPath(false);
}

}  // namespace ravo
