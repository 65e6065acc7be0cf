// The console commands of a running game session, shared by both hosts: the engine's own
// (the console adds those), stored preferences, input, UI, screenshots, the advertising
// networks (commands and events), and events for outside addresses.
#pragma once

#include "app/console.h"
#include "app/game_setup.h"

namespace ravo {

void addSessionCommands(Console& console, GameSession& session);

}  // namespace ravo
