/*
 * Registers the two crossroad flags as fields under their member names.
 */
#include "props/light_manager.h"

namespace ravo {

void LightManager::describe(TypeBuilder<LightManager>& t) {
  t.field("TCrossroad", &LightManager::TCrossroad).field("standardCrossroad", &LightManager::standardCrossroad);
}

}  // namespace ravo
