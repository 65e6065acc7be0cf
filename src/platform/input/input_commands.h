// Console commands of the input layer, and the command-table type every module's commands use.
//
// The console (src/app) owns the table; each module adds its commands through a CommandAdder.
// A handler gets the words after the command name, returns a JSON result, and throws
// std::runtime_error with a message for the player when the words are wrong.
//
// Input commands (they feed the world's Input like the host would; the next beginFrame latches):
//   key down|up NAME              a key by name ("A", "Space", "Left Shift"...)
//   axis NAME VALUE               holds an axis at VALUE until `axis NAME release`
//   axis NAME release
//   axis NAME                     reads the axis: its value and whether it is held
//   tilt X Y Z                    device gravity vector, in g
//   pointer down|drag|up X Y [ID] a finger at screen pixels, origin top-left (ID 0 by default)
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace ravo {

class World;

using CommandWords = std::vector<std::string>;  // the words after the command name
using CommandHandler = std::function<nlohmann::json(const CommandWords& words)>;
using CommandAdder = std::function<void(std::string name, std::string usage, CommandHandler handler)>;

// Adds key, axis, tilt and pointer. The world must have an Input service when a command runs.
void addInputCommands(const CommandAdder& add, World& world);

}  // namespace ravo
