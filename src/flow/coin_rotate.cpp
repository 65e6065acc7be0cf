#include "flow/coin_rotate.h"

#include <bit>
#include <cstdint>

#include "platform/core/object.h"
#include "platform/core/world.h"

namespace ravo {

namespace {

constexpr float kDegreesPerSecond = 90;

}  // namespace

// As Object::rotate in local space, with the turn kept while the frame's length stays (compared
// by bits, so a -0 or a NaN is never taken for another value).
void coinRotate::onFrame() {
  const float degrees = world().clock().deltaTime * kDegreesPerSecond;
  if (std::bit_cast<uint32_t>(degrees) != std::bit_cast<uint32_t>(turnDegrees_)) {
    turn_ = Quat::fromEuler({0, degrees, 0});
    turnDegrees_ = degrees;
  }
  object().setLocalRotation(object().localRotation() * turn_);
}

}  // namespace ravo
