/*
 * Adds one to a running total whenever a body tagged "Flesh" is reported entering, so a body that
 * comes in twice counts twice; nothing here lowers it.
 */
#include "flow/jumlah_penumpang.h"

#include "flow/game_manager.h"
#include "flow/trigger_body.h"
#include "platform/core/world.h"

namespace ravo {

void JumlahPenumpang::onFirstFrame() {
  gameManagera = GameManager::find(world());
  count = 0;
}

void JumlahPenumpang::onTriggerEntered(const CollisionReport& report) {
  if (const Object* body = bodyObject(report); body && body->compareTag("Flesh")) ++count;
}

void JumlahPenumpang::describe(TypeBuilder<JumlahPenumpang>& t) { t.field("count", &JumlahPenumpang::count); }

}  // namespace ravo
