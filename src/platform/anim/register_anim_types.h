// The animation layer's component types, registered once with the type registry.
#pragma once

namespace ravo {
void registerAnimTypes();  // also registers the engine core's types; safe to call again
}
