// The packages' component and record types, registered once with the type registry.
#pragma once

namespace ravo {
void registerPackageTypes();  // also registers the physics types
}
