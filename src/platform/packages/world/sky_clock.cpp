/*
 * Turns a time of day into a light direction, colours and intensities, and pushes them onto one
 * light and one camera every frame. The time lives in the public hour and minute fields, so each
 * frame reads them back, adds the game time passed, wraps the sum and stores it again before
 * lighting the scene. Components waiting for an hour change are woken between those two steps, so
 * they already see the new hour.
 */
#include "platform/packages/world/sky_clock.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/render.h"

namespace ravo {

namespace {

constexpr double kHoursPerDay = 24;
constexpr Color kMoonColor{0.6f, 0.7f, 1.0f, 1};

// The sun's elevation in degrees: 0 at 06:00 on the -z horizon, 90 at noon, 180 at 18:00.
float sunElevation(double hours) { return static_cast<float>((hours - 6) / kHoursPerDay * 360); }

double localHours() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_hour + local.tm_min / 60.0 + local.tm_sec / 3600.0;
}

}  // namespace

void SkyClock::describe(TypeBuilder<SkyClock>& t) {
  t.field("hour", &SkyClock::hour, "h").field("minute", &SkyClock::minute, "min");
  t.field("dayLengthSeconds", &SkyClock::dayLengthSeconds, "s");
  t.field("startAtLocalTime", &SkyClock::startAtLocalTime);
  t.field("sun", &SkyClock::sun).field("camera", &SkyClock::camera);
  t.field("dayColor", &SkyClock::dayColor).field("duskColor", &SkyClock::duskColor);
  t.field("nightColor", &SkyClock::nightColor);
  t.field("sunIntensity", &SkyClock::sunIntensity).field("moonIntensity", &SkyClock::moonIntensity);
  t.field("twilightHeight", &SkyClock::twilightHeight);
}

SkyClock* SkyClock::of(const World& world) { return world.findFirst<SkyClock>(); }

// Reads the fields as they stand: hour 25 with minute 30 gives 25.5 until setHours wraps it to
// 1:30.
double SkyClock::hours() const { return hour + static_cast<double>(minute) / 60; }

void SkyClock::setHours(double hours) {
  hours = std::fmod(hours, kHoursPerDay);
  if (hours < 0) hours += kHoursPerDay;
  // Adding 24 to a tiny negative remainder can round to exactly 24; the cap then keeps hour at 23,
  // and the clamp below holds minute just under 60.
  hour = std::min(static_cast<int>(hours), 23);
  minute = std::clamp(static_cast<float>((hours - hour) * 60), 0.0f, std::nextafter(60.0f, 0.0f));
}

SkyLighting SkyClock::lighting() const {
  const float elevation = sunElevation(hours());
  const float height = std::sin(elevation * kDegToRad);  // -1 (midnight) .. 1 (noon)
  // With twilightHeight 0.25, a height of 0.125 gives 0.5. The floor avoids dividing by zero.
  const float blend = clamp01(std::fabs(height) / std::max(twilightHeight, 1e-3f));
  SkyLighting out;
  // Both branches meet at blend 0 with the dusk sky and zero intensity, so the light's half-turn
  // at the horizon doesn't show.
  if (height >= 0) {
    out.lightRotation = Quat::fromAxisAngle(Vec3::right(), elevation);
    out.lightColor = lerp(duskColor, Color::white(), blend);
    out.lightIntensity = sunIntensity * blend;
    out.skyColor = lerp(duskColor, dayColor, blend);
  } else {
    // At midnight the elevation is -90, so the moon gets 90 and shines straight down.
    out.lightRotation = Quat::fromAxisAngle(Vec3::right(), elevation + 180);
    out.lightColor = kMoonColor;
    out.lightIntensity = moonIntensity * blend;
    out.skyColor = lerp(duskColor, nightColor, blend);
  }
  return out;
}

void SkyClock::onFirstFrame() {
  if (of(world()) != this) {
    logWarning("SkyClock on " + world().pathOf(&object()) + ": the scene has a sky clock already; this one is switched off");
    setEnabled(false);
    return;
  }
  setHours(startAtLocalTime ? localHours() : hours());  // also wraps a time the scene set out of range
  movedToHour_ = hour;
  findLightAndCamera();
  applyLighting();
}

void SkyClock::onFrame() {
  const double step = static_cast<double>(world().clock().deltaTime);  // game seconds
  const double dayLength = static_cast<double>(dayLengthSeconds);
  // At 1440 s per day, one game second adds one minute. A stopped clock still goes through
  // setHours, to wrap values written from outside.
  setHours(dayLength > 0 ? hours() + step * kHoursPerDay / dayLength : hours());
  if (hour != movedToHour_) {
    // Updated before waking, so a component that asks again from inside its wake is queued for the
    // next hour instead of being woken at once.
    movedToHour_ = hour;
    wakeWaiting();
  }
  applyLighting();
}

void SkyClock::onDisabled() {
  // No wrapped hour equals -1, so requests made while the clock is off are answered immediately
  // rather than left waiting.
  movedToHour_ = -1;
  wakeWaiting();
}

void SkyClock::wakeAtNewHour(Component& idle) {
  if (hour != movedToHour_) {  // written since, or the clock is not running (-1)
    idle.wakeFrames();
    return;
  }
  waiting_.emplace_back(&idle);
}

void SkyClock::wakeWaiting() {
  // Taken first: a woken component may ask again from inside this.
  const std::vector<Ref<Component>> woken = std::exchange(waiting_, {});
  for (const Ref<Component>& c : woken)
    if (Component* component = c.get()) component->wakeFrames();
}

// Fills only references the scene left empty, and runs once, from onFirstFrame.
void SkyClock::findLightAndCamera() {
  if (!sun)
    for (Light* light : world().findAll<Light>())
      if (light->kind == LightKind::Directional) {
        sun = Ref<Light>(light);
        break;
      }
  if (!camera)
    if (Object* main = world().findWithTag("MainCamera")) camera = Ref<Camera>(main->getComponent<Camera>());
}

void SkyClock::applyLighting() const {
  const SkyLighting sky = lighting();
  if (Light* light = sun.get()) {
    light->object().setRotation(sky.lightRotation);
    light->color = sky.lightColor;
    light->intensity = sky.lightIntensity;
  }
  if (Camera* view = camera.get()) view->clearColor = sky.skyColor;
}

}  // namespace ravo
