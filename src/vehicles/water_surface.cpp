/*
 * Measures the water's surface once from its box collider, then uses that level to stall vehicles
 * that sink in it. onFirstFrame() stores the offset that GetWaterLevel() adds to the object's
 * current height, and onTriggerStayed() compares vehicles with the result.
 */
#include "vehicles/water_surface.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/packages/vehicles/vehicle_control_unit.h"
#include "platform/physics/collider_components.h"
#include "vehicles/boat_controller.h"

namespace ravo {

namespace {
constexpr float kDrownDepth = 0.6f;  // m of a vehicle's position below the level
}  // namespace

void WaterSurface::describe(TypeBuilder<WaterSurface>& t) {
  t.field("waterLevelOffset", &WaterSurface::waterLevelOffset, "m");
}

float WaterSurface::GetWaterLevel() const { return object().position().y + waterLevelOffset; }

void WaterSurface::onFirstFrame() {
  auto* box = object().getComponent<BoxCollider>();
  if (!box) {
    logError("WaterSurface on " + world().pathOf(&object()) + ": no BoxCollider; boats do not see this water");
    return;
  }
  box->isTrigger = true;
  float top = -INFINITY;
  // The bits of i choose the side along x, y and z: 5 gives +, -, +. All eight corners are
  // transformed because on a rotated object any of them may be the highest.
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner = box->center + scale(box->size * 0.5f, {(i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f,
                                                               (i & 4) ? 1.0f : -1.0f});
    top = std::max(top, object().transformPoint(corner).y);
  }
  waterLevelOffset = top - object().position().y;
}

}  // namespace ravo

namespace ravo {

void WaterSurface::onTriggerStayed(const CollisionReport& report) {
  Object* vehicle = report.otherRoot;
  if (!vehicle || vehicle->getComponent<BoatController>()) return;
  auto* unit = vehicle->getComponent<VehicleControlUnit>();
  // At a level of 10 m, a vehicle at 9.5 is left alone and one at 9.3 drowns. The controlled()
  // test keeps a vehicle already switched off from being logged again at each contact.
  if (!unit || vehicle->position().y > GetWaterLevel() - kDrownDepth || !unit->controlled()) return;
  unit->setControlled(false);
  logInfo(world().pathOf(vehicle) + " drowned in " + world().pathOf(&object()));
}

}  // namespace ravo
