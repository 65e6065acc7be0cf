#include "flow/coin_rotate.h"

#include "platform/core/world.h"

namespace ravo {

namespace {

constexpr float kDegreesPerSecond = 90;

}  // namespace

void coinRotate::onFrame() { object().rotate({0, world().clock().deltaTime * kDegreesPerSecond, 0}); }

}  // namespace ravo
