/*
 * Builds a headless session on a temporary data folder of its own, then loads its scene and steps
 * it in fixed 1/60 s frames; a failed creation or load throws.
 */
#include "headless_game.h"

#include <stdexcept>
#include <utility>

namespace ravo::bench {

HeadlessGame::HeadlessGame(const std::filesystem::path& contentDir, std::string scene, const std::string& name)
    : scene_(std::move(scene)), dataDir_("ravo-bench-" + name) {
  Options options;
  options.headless = true;
  options.contentDir = contentDir.string();
  options.dataDir = dataDir_.path().string();
  // The parameter was moved into scene_ above, so only the member holds the name now.
  options.scene = scene_;
  std::string error;
  session_ = createSession(options, false, error);
  if (!session_) throw std::runtime_error(error);
}

HeadlessGame::~HeadlessGame() {
  session_->world->unloadScene();
  session_.reset();  // before its data folder goes
}

void HeadlessGame::load() {
  if (!session_->world->loadScene(scene_)) throw std::runtime_error(scene_ + " did not load");
}

void HeadlessGame::frame() {
  runGameFrame(*session_, 1.0 / 60);
}

}  // namespace ravo::bench
