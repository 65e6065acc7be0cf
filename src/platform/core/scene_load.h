// SceneLoad: a scene being loaded over several frames (World::loadSceneAsync).
//
// Each frame, at the end of the frame, the world builds the next batch of objects; progress()
// grows from 0 to 1 as they are built; in the frame in which the last batch is built the
// references are linked and the new scene replaces the old one. A broken file stops the load,
// logs the error and leaves the current scene untouched (failed() is then true).
#pragma once

#include <memory>
#include <string>

#include "platform/core/scene_file.h"

namespace ravo {

class SceneLoad {
 public:
  const std::string& sceneName() const { return sceneName_; }
  float progress() const { return progress_; }  // 0..1
  bool done() const { return done_; }           // switched to the new scene, or failed
  bool failed() const { return failed_; }

 private:
  friend class World;
  std::string sceneName_;
  std::shared_ptr<const Json> document_;
  std::unique_ptr<SceneBuilder> builder_;
  float progress_ = 0;
  bool done_ = false;
  bool failed_ = false;
};

}  // namespace ravo
