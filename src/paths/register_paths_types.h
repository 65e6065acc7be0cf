// The aircraft paths' component types, registered once with the type registry.
#pragma once

namespace ravo {
void registerPathsTypes();
}
