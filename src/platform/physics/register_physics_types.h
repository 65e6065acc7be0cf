// The physics layer's component and record types, registered once with the type registry.
#pragma once

namespace ravo {
void registerPhysicsTypes();
}
