/*
 * Starts a state only when the animator reports a different current one.
 */
#include "props/door_states.h"

#include "platform/anim/animator.h"

namespace ravo {

void playDoorState(Animator* door, const std::string& state) {
  if (door && door->currentState() != state) door->play(state);
}

}  // namespace ravo
