// The textures cameras draw into: their sizes, when they are made and freed, when they draw.
#include <algorithm>
#include <cmath>

#include "platform/core/object.h"
#include "platform/render/render.h"

namespace ravo {

PixelSize targetSize(const Camera& camera, const Screen& screen) {
  if (camera.targetTexture.empty()) return {screen.width, screen.height};
  if (camera.targetScreenHeight <= 0) return {std::max(camera.targetWidth, 1), std::max(camera.targetHeight, 1)};
  const float height = std::min(camera.targetScreenHeight, 1.0f) * static_cast<float>(screen.height);
  const float aspect = camera.targetAspect > 0 ? camera.targetAspect
                                               : static_cast<float>(screen.width) / static_cast<float>(std::max(screen.height, 1));
  return {std::max(static_cast<int>(std::lround(height * aspect)), 1), std::max(static_cast<int>(std::lround(height)), 1)};
}

void CameraTargets::update(const std::vector<Camera*>& cameras, const Screen& screen) {
  std::map<std::string, CameraTarget, std::less<>> wanted;
  for (const Camera* c : cameras) {
    if (c->targetTexture.empty()) continue;
    auto [it, first] = wanted.try_emplace(c->targetTexture);
    if (first) it->second.size = targetSize(*c, screen);
    it->second.every = first ? std::max(c->updateEvery, 1) : std::min(it->second.every, std::max(c->updateEvery, 1));
  }
  for (auto& [name, want] : wanted) {
    names_.insert(name);
    auto old = targets_.find(name);
    if (old != targets_.end() && old->second.size == want.size) {
      want.age = old->second.age + 1;
    } else {
      freed_ += old != targets_.end();
      ++made_;
    }
    want.drawnNow = want.age % static_cast<uint64_t>(want.every) == 0;
  }
  for (const auto& [name, t] : targets_) freed_ += !wanted.contains(name);
  targets_ = std::move(wanted);
}

const CameraTarget* CameraTargets::find(std::string_view name) const {
  auto it = targets_.find(name);
  return it == targets_.end() ? nullptr : &it->second;
}

bool CameraTargets::drawsNow(const Camera& camera) const {
  if (camera.targetTexture.empty()) return true;
  const CameraTarget* t = find(camera.targetTexture);
  return t && t->drawnNow;
}

bool CameraTargets::wasTarget(std::string_view name) const { return names_.find(name) != names_.end(); }

}  // namespace ravo
