/*
 * Sets the lamp from the sky clock's hour, then idles until the clock or being enabled wakes it.
 */
#include "props/lampu_kota.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/packages/world/sky_clock.h"

namespace ravo {

namespace {

bool litAt(int hour) { return hour < 6 || hour >= 18; }  // hour 0..23

}  // namespace

void LampuKota::describe(TypeBuilder<LampuKota>& t) { t.field("Shape", &LampuKota::Shape); }

void LampuKota::onFrame() {
  // Without a sky the handler returns before idleFrames(), so the lookup repeats and a clock that
  // appears later is still found.
  if (!sky_) sky_ = SkyClock::of(world());
  SkyClock* sky = sky_.get();
  if (!sky) {
    if (!reportedNoSky_) logWarning("LampuKota on " + world().pathOf(&object()) + ": the scene has no SkyClock");
    reportedNoSky_ = true;
    return;
  }
  if (Object* shape = Shape.get()) shape->setActive(litAt(sky->hour));
  idleFrames();
  sky->wakeAtNewHour(*this);
}

void LampuKota::onEnabled() { wakeFrames(); }

}  // namespace ravo
