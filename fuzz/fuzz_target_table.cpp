/*
 * Finds a target by exact, case-sensitive name in a fixed table; fuzz_replay can only run targets
 * that have an entry here.
 */
#include <string_view>

#include "fuzz_targets.h"

namespace ravo::fuzz {

Target targetNamed(std::string_view name) {
  static const std::pair<std::string_view, Target> targets[] = {
      {"scene", sceneTarget}, {"animation", animationTarget}, {"console", consoleTarget},
      {"picture", pictureTarget}, {"store", storeTarget}};
  for (const auto& [n, target] : targets)
    if (n == name) return target;
  return nullptr;
}

}  // namespace ravo::fuzz
