// Console commands of the input layer (the table and its handlers: platform/core/command_table.h).
//
// Input commands (they feed the world's Input like the host would; the next beginFrame latches):
//   key down|up NAME              a key by name ("A", "Space", "Left Shift"...)
//   axis NAME VALUE               holds an axis at VALUE until `axis NAME release`
//   axis NAME release
//   axis NAME                     reads the axis: its value and whether it is held
//   tilt X Y Z                    device gravity vector, in g
//   pointer down|drag|up X Y [ID] a finger at screen pixels, origin top-left (ID 0 by default)
#pragma once

#include "platform/core/command_table.h"

namespace ravo {

class World;

// Adds key, axis, tilt and pointer. The world must have an Input service when a command runs.
void addInputCommands(CommandTable& commands, World& world);

}  // namespace ravo
