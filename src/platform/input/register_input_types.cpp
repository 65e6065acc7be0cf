/*
 * Registers the hold button and tilt components after the core types; finding "HoldButton" already
 * registered makes a repeated call stop early.
 */
#include "platform/input/register_input_types.h"

#include "platform/core/reflection.h"
#include "platform/core/register_core_types.h"
#include "platform/input/input_controls.h"

namespace ravo {

void registerInputTypes() {
  registerCoreTypes();
  TypeRegistry& r = typeRegistry();
  if (r.find("HoldButton")) return;  // already done
  r.component<HoldButton>("HoldButton");
  r.component<TiltInput>("TiltInput");
}

}  // namespace ravo
