// The textures cameras draw into: their sizes, when they are made and freed, when they draw.
#include <algorithm>
#include <cmath>

#include "platform/core/object.h"
#include "platform/render/render.h"

namespace ravo {

// A positive targetScreenHeight wins over the fixed pixel size, and a camera without a texture
// gets the screen's size.
PixelSize targetSize(const Camera& camera, const Screen& screen) {
  if (camera.targetTexture.empty()) return {screen.width, screen.height};
  if (camera.targetScreenHeight <= 0) return {std::max(camera.targetWidth, 1), std::max(camera.targetHeight, 1)};
  // The fraction is capped at the full screen height. With 0.25 and no aspect on a 1920x1080
  // screen, the height is 270 and the width 270 * 1.778 = 480.
  const float height = std::min(camera.targetScreenHeight, 1.0f) * static_cast<float>(screen.height);
  const float aspect = camera.targetAspect > 0 ? camera.targetAspect
                                               : static_cast<float>(screen.width) / static_cast<float>(std::max(screen.height, 1));
  return {std::max(static_cast<int>(std::lround(height * aspect)), 1), std::max(static_cast<int>(std::lround(height)), 1)};
}

// Each call counts as one frame in the age of a texture, and find() and drawsNow() answer from the
// state it leaves.
void CameraTargets::update(const std::vector<Camera*>& cameras, const Screen& screen) {
  // What the cameras want, gathered into a list kept from frame to frame, and the textures
  // updated in place: a frame whose textures stay as they were allocates nothing.
  wanted_.clear();
  for (const Camera* c : cameras) {
    if (c->targetTexture.empty()) continue;
    const int every = std::max(c->updateEvery, 1);
    // Cameras may share a texture by name. The first one in the list decides its size and the
    // smallest interval wins: intervals of 3 and 2 give 2, for both cameras.
    auto same = std::find_if(wanted_.begin(), wanted_.end(), [&](const Wanted& w) { return w.name == c->targetTexture; });
    if (same == wanted_.end())
      wanted_.push_back({c->targetTexture, targetSize(*c, screen), every});
    else
      same->every = std::min(same->every, every);
  }
  for (auto t = targets_.begin(); t != targets_.end();) {
    const bool kept = std::any_of(wanted_.begin(), wanted_.end(), [&](const Wanted& w) { return w.name == t->first; });
    freed_ += !kept;
    // erase() returns the next entry, so the loop goes on without touching the erased one.
    t = kept ? std::next(t) : targets_.erase(t);
  }
  for (const Wanted& want : wanted_) {
    // Names are only added here, never removed with their texture, which lets wasTarget() still
    // know a texture that has been freed.
    if (names_.find(want.name) == names_.end()) names_.emplace(want.name);
    auto t = targets_.find(want.name);
    const bool made = t == targets_.end();
    if (made) t = targets_.emplace(std::string(want.name), CameraTarget{}).first;
    CameraTarget& target = t->second;
    if (!made && target.size == want.size) {
      ++target.age;
    } else {
      // A change of size counts as one texture freed and one made.
      freed_ += !made;
      ++made_;
      target.size = want.size;
      target.age = 0;
    }
    target.every = want.every;
    // A new or resized texture has age 0 and so draws at once, rather than staying without a
    // picture until its turn. With every = 3 it draws at ages 0, 3, 6. The interval was raised to
    // at least 1 above, so this never divides by zero.
    target.drawnNow = target.age % static_cast<uint64_t>(target.every) == 0;
  }
}

const CameraTarget* CameraTargets::find(std::string_view name) const {
  auto it = targets_.find(name);
  return it == targets_.end() ? nullptr : &it->second;
}

bool CameraTargets::drawsNow(const Camera& camera) const {
  if (camera.targetTexture.empty()) return true;
  const CameraTarget* t = find(camera.targetTexture);
  // A camera whose texture update() has not made does not draw.
  return t && t->drawnNow;
}

bool CameraTargets::wasTarget(std::string_view name) const { return names_.find(name) != names_.end(); }

}  // namespace ravo
