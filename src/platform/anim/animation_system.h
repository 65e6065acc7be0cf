// AnimationSystem: opens clip and controller files once and advances every Animator.
//
// Life cycle: the host makes one per world, after the world, adds it to the world as its
// animation module, and destroys it before the world. It provides itself as the service
// AnimationSystem. Its advance runs in step 4 of the frame order (see World), after the onFrame
// handlers; it advances each active, enabled Animator in creation order (see animator.h for what
// readers then see).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/animation_data.h"
#include "platform/core/world.h"

namespace ravo {

class Animator;

class AnimationSystem final : public EngineModule {
 public:
  explicit AnimationSystem(World& world);
  ~AnimationSystem() override;
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;

  // The controller content/controllers/NAME.json with its clips; null (the reason logged) when
  // a file is missing or broken.
  std::shared_ptr<const Controller> controller(const std::string& name);
  // The clip content/clips/NAME.json; throws ContentError when missing or broken.
  std::shared_ptr<const Clip> clip(const std::string& name);

  ModuleSlot slot() const override { return ModuleSlot::Animation; }
  void advance(float seconds) override;

 private:
  World& world_;
  std::map<std::string, std::shared_ptr<const Controller>> controllers_;
  std::map<std::string, std::shared_ptr<const Clip>> clips_;
  std::vector<Animator*> animators_;  // this frame's, kept so the per-frame look-up allocates nothing
};

}  // namespace ravo
