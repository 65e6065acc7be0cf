// The props layer's component types, registered once with the type registry.
#pragma once

namespace ravo {
void registerPropsTypes();
}
