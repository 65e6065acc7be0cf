// The UI layer's types (elements, controls, their enums and the Binding record), registered once.
#pragma once

namespace ravo {
void registerUiTypes();  // also registers the core and input types; safe to call again
}
