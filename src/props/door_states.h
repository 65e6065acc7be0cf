// How the props' doors play their animators' states: a state that is already playing goes on
// rather than starting over, so a door asked to open again every physics step (a person standing
// in the doorway) or on a second press keeps moving instead of snapping back to the clip's start.
#pragma once

#include <string>

namespace ravo {

class Animator;

void playDoorState(Animator* door, const std::string& state);  // null: nothing

}  // namespace ravo
