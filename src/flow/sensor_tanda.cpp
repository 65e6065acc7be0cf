/*
 * The tag is tested on the object bodyObject finds for the report, and finding none changes
 * nothing.
 */
#include "flow/sensor_tanda.h"

#include "flow/trigger_body.h"
#include "platform/core/world.h"

namespace ravo {

void SensorTanda::onTriggerEntered(const CollisionReport& report) {
  if (const Object* body = bodyObject(report); body && body->compareTag("Player")) world().destroy(&object());
}

}  // namespace ravo
