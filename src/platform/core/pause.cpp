/*
 * Zeroes the clock's time scale when the first holder arrives and restores the saved scale once
 * the holder list is empty again.
 */
#include "platform/core/pause.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace ravo {

void GamePause::hold(std::string_view holder) {
  if (isHeldBy(holder)) return;
  // Only the first holder saves the scale; a second would save the 0 already in force, and the
  // last release would restore that.
  if (holders_.empty()) {
    resumeTimeScale_ = clock_.timeScale;
    clock_.timeScale = 0;
    logInfo("game paused (" + std::string(holder) + ")");
  }
  holders_.emplace_back(holder);
}

void GamePause::release(std::string_view holder) {
  const auto it = std::find(holders_.begin(), holders_.end(), holder);
  if (it == holders_.end()) return;
  holders_.erase(it);
  if (!holders_.empty()) return;
  clock_.timeScale = resumeTimeScale_;
  logInfo("game goes on (" + std::string(holder) + ")");
}

bool GamePause::isHeldBy(std::string_view holder) const {
  return std::find(holders_.begin(), holders_.end(), holder) != holders_.end();
}

}  // namespace ravo
