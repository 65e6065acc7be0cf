/*
 * Each button starts a coroutine that turns the door one step, waits for the next frame and
 * repeats until its steps run out or, when closing, the yaw reads zero. The overloads without
 * parameters only pick the form for those taking a bool.
 */
#include "props/open_door.h"

#include "platform/core/object.h"

namespace ravo {

namespace {

constexpr int kTiltSteps = 650;
constexpr float kTiltStepDegrees = -0.1f;  // about the local x axis
constexpr int kSwingSteps = 15;
constexpr float kSwingStepDegrees = 3;     // about the local y axis; opening turns the other way

}  // namespace

void OpenDoor::describe(TypeBuilder<OpenDoor>& t) {
  t.operation("KeKanan", &OpenDoor::KeKanan).operation("NoKanan", &OpenDoor::NoKanan);
  t.operation("KeKiri", &OpenDoor::KeKiri).operation("NoKiri", &OpenDoor::NoKiri);
}

void OpenDoor::KeKanan() { startSequence(KeKanan(true)); }
void OpenDoor::NoKanan() { startSequence(KeKanan(false)); }
void OpenDoor::KeKiri() { startSequence(KeKiri(true)); }
void OpenDoor::NoKiri() { startSequence(KeKiri(false)); }

// The cast drops the fraction: 0.9 reads 0, while 359.9 reads 359.
int OpenDoor::wholeLocalYaw() const { return static_cast<int>(object().localEulerAngles().y); }

Sequence OpenDoor::KeKanan(bool isLeft) {
  isRotating = true;
  // With isLeft false the condition fails at once, so no step or wait is reached.
  for (int step = 0; isLeft && step < kTiltSteps; ++step) {
    object().rotate({kTiltStepDegrees, 0, 0});
    co_await nextFrame();
  }
  isRotating = false;
}

Sequence OpenDoor::KeKiri(bool isLeft) {
  isRotating = true;
  for (int step = 0; step < kSwingSteps; ++step) {
    // Tested before turning, so a door already reading 0 does not move.
    if (!isLeft && wholeLocalYaw() == 0) break;  // closed
    object().rotate({0, isLeft ? -kSwingStepDegrees : kSwingStepDegrees, 0});
    co_await nextFrame();
  }
  isRotating = false;
}

}  // namespace ravo
