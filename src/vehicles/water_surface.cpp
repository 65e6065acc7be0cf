#include "vehicles/water_surface.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/collider_components.h"

namespace ravo {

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
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner = box->center + scale(box->size * 0.5f, {(i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f,
                                                               (i & 4) ? 1.0f : -1.0f});
    top = std::max(top, object().transformPoint(corner).y);
  }
  waterLevelOffset = top - object().position().y;
}

}  // namespace ravo
