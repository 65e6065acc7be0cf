/*
 * Registers the core types first and then Animator in the shared type registry, adding nothing on
 * a repeated call.
 */
#include "platform/anim/register_anim_types.h"

#include "platform/anim/animator.h"
#include "platform/core/reflection.h"
#include "platform/core/register_core_types.h"

namespace ravo {

void registerAnimTypes() {
  registerCoreTypes();
  TypeRegistry& r = typeRegistry();
  if (r.find("Animator")) return;  // already done
  r.component<Animator>("Animator");
}

}  // namespace ravo
