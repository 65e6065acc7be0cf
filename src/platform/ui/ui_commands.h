// Console commands of the UI layer (the table and its handlers: platform/core/command_table.h).
//
//   click PATH           presses the Button at PATH: pointer down and up at its centre, through
//                        pointer routing; refused when something covers it, it is hidden or it
//                        is not interactable
//   click gui:"LABEL"    makes the immediate-mode button LABEL return true in the next pass;
//                        refused when no such button was drawn last frame
//   rect PATH            where the UI element at PATH is on screen: rect [x, y, w, h], center
//   gui                  what the immediate-mode pass drew last frame
#pragma once

#include "platform/core/command_table.h"

namespace ravo {

class World;

// Adds click, rect and gui. The world must have a UiSystem service when a command runs.
void addUiCommands(CommandTable& commands, World& world);

inline constexpr int kClickCommandPointer = -1;  // pointer id of `click`, apart from real fingers

}  // namespace ravo
