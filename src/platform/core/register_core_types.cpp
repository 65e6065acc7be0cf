/*
 * Puts the spinner component into the shared type registry; calling it again changes nothing.
 */
#include "platform/core/register_core_types.h"

#include "platform/core/reflection.h"
#include "platform/core/spinner.h"

namespace ravo {

void registerCoreTypes() {
  TypeRegistry& r = typeRegistry();
  if (r.find("Spinner")) return;  // already done
  r.component<Spinner>("Spinner");
}

}  // namespace ravo
