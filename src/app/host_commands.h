// The console commands of a running game session, shared by both hosts: the engine's own
// (the console adds those), stored preferences, input, UI, screenshots, the advertising
// networks (commands and events), and events for outside addresses and for store writes:
//   {"type":"event",...,"kind":"prefs","key":"CarID","int":2,"saved":true}   ("string":"..." for text)
#pragma once

#include "app/console.h"
#include "app/game_setup.h"

namespace ravo {

void addSessionCommands(Console& console, GameSession& session);

}  // namespace ravo
