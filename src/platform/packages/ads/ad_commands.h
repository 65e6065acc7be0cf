// Console commands of the advertising networks (the table and its handlers:
// platform/core/command_table.h). Each acts as the player would, on what is on screen now:
//
//   ad close    presses the close button of the full-screen advertisement; refused while its
//               delay runs or when none is up
//   ad click    presses the full-screen advertisement's card, or else the banner: the card's
//               address opens
//   ad finish   watches the rewarded video on screen to the end: its countdown ends now and
//               the reward is raised
//   ad          what is on screen: {"banner": bool, "fullScreen": bool, "closeButton": bool}
//
// Presses go through pointer routing, like `click`, so a covered button is refused.
#pragma once

#include "platform/core/command_table.h"

namespace ravo {

class World;

// The world must have an AdNetwork and a UiSystem service when a command runs.
void addAdCommands(CommandTable& commands, World& world);

}  // namespace ravo
