/*
 * Opens clip and controller files by name and keeps each for later calls. A controller is read
 * with a callback into the clip cache, so controllers naming the same clip share it. Each advance
 * looks up the world's animators afresh and steps them.
 */
#include "platform/anim/animation_system.h"

#include "platform/anim/animator.h"
#include "platform/core/log.h"

namespace ravo {

AnimationSystem::AnimationSystem(World& world) : world_(world) {
  world_.provide<AnimationSystem>(this);
}

AnimationSystem::~AnimationSystem() {
  world_.removeModule(this);
  world_.provide<AnimationSystem>(nullptr);
}

std::shared_ptr<const Clip> AnimationSystem::clip(const std::string& name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  auto made = std::make_shared<const Clip>(readClip(name, *world_.content().read(AssetKind::Clip, name)));
  // Stored only after a good read, so a name that failed is read again when asked for next.
  clips_[name] = made;
  return made;
}

std::shared_ptr<const Controller> AnimationSystem::controller(const std::string& name) {
  if (auto it = controllers_.find(name); it != controllers_.end()) return it->second;
  try {
    const auto document = world_.content().read(AssetKind::Controller, name);
    auto made = std::make_shared<const Controller>(
        readController(name, *document, [this](const std::string& clipName) { return clip(clipName); }));
    controllers_[name] = made;
    return made;
  } catch (const ContentError& e) {
    // A broken clip can land here too, through the callback.
    logError(e.what());
    return nullptr;
  }
}

void AnimationSystem::advance(float seconds) {
  world_.findAll(animators_);
  for (Animator* a : animators_)
    if (a->isActiveAndEnabled()) a->advance(seconds);  // an earlier one may have hidden it
}

}  // namespace ravo
