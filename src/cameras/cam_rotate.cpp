#include "cameras/cam_rotate.h"

#include "platform/core/object.h"

namespace ravo {

namespace {
constexpr float kStep = 5;  // deg per frame; positive turns right seen from above
constexpr int kSteps = 10;
}  // namespace

void CamRotate::describe(TypeBuilder<CamRotate>& t) {
  t.operation("KeKanan", &CamRotate::KeKanan);
  t.operation("NoKanan", &CamRotate::NoKanan);
  t.operation("KeKiri", &CamRotate::KeKiri);
  t.operation("NoKiri", &CamRotate::NoKiri);
}

void CamRotate::KeKanan() { startSequence(turn(true, kStep)); }
void CamRotate::NoKanan() { startSequence(turn(false, kStep)); }
void CamRotate::KeKiri() { startSequence(turn(true, -kStep)); }
void CamRotate::NoKiri() { startSequence(turn(false, -kStep)); }

Sequence CamRotate::turn(bool isLeft, float outward) {
  for (int j = 0; j < kSteps; ++j) {
    // The return stops once straight ahead: whole degrees of the 0..360 heading read 0.
    if (!isLeft && static_cast<int>(object().localEulerAngles().y) == 0) co_return;
    object().rotate({0, isLeft ? outward : -outward, 0});
    co_await nextFrame();
  }
}

}  // namespace ravo
