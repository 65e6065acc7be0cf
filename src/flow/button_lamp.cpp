/*
 * Reduces a list of scene objects and a list of lamp names to one yes or no, and colours the
 * button's Image by it. lit tests the objects first, then passes each name to vehicleLampLit,
 * which finds the GameManager field in kLamps and leaves the blink phase to objectLit.
 */
#include "flow/button_lamp.h"

#include <algorithm>
#include <string_view>

#include "props/blinker.h"

namespace ravo {

namespace {

using LampField = Ref<Object> GameManager::*;
struct NamedLamp {
  std::string_view name;
  LampField field;
};
constexpr NamedLamp kLamps[] = {
    {"LampuUtama", &GameManager::LampuUtama},           {"LampuJauh", &GameManager::LampuJauh},
    {"LampuRetingKiri", &GameManager::LampuRetingKiri}, {"LampuRetingKanan", &GameManager::LampuRetingKanan},
    {"LampuStrobo", &GameManager::LampuStrobo},
};

// Shown, and for a blinking lamp in its lit phase.
bool objectLit(const Ref<Object>& o) {
  if (!o || !o->activeSelf()) return false;
  const Blinker* blinker = o->getComponent<Blinker>();
  // A blinker without a flashing_Label counts as unlit even while its object is shown.
  return !blinker || (blinker->flashing_Label && blinker->flashing_Label->activeSelf());
}

}  // namespace

bool ButtonLamp::vehicleLampLit(const GameManager& manager, const std::string& name) const {
  if (name == "Wiper") return manager.wiperOn();
  for (const NamedLamp& lamp : kLamps)
    if (lamp.name == name) return objectLit(manager.*(lamp.field));
  // An unknown name reads as off, so a single misspelt entry keeps the button at offColor.
  return false;
}

bool ButtonLamp::lit() {
  // An empty list passes this test, so a button may watch vehicle lamps alone; an empty reference
  // fails it.
  if (!std::all_of(shown.begin(), shown.end(), [](const Ref<Object>& o) { return o && o->activeSelf(); })) return false;
  // With both lists empty nothing is watched, and the answer is off.
  if (vehicleLamps.empty()) return !shown.empty();
  if (!manager_) manager_ = GameManager::find(world());
  return manager_ && std::all_of(vehicleLamps.begin(), vehicleLamps.end(),
                                 [&](const std::string& name) { return vehicleLampLit(*manager_, name); });
}

void ButtonLamp::onAfterUpdates() {
  if (!image_) image_ = object().getComponent<Image>();
  if (Image* image = image_.get()) image->color = lit() ? onColor : offColor;
}

void ButtonLamp::describe(TypeBuilder<ButtonLamp>& t) {
  t.field("shown", &ButtonLamp::shown);
  t.field("vehicleLamps", &ButtonLamp::vehicleLamps);
  t.field("onColor", &ButtonLamp::onColor);
  t.field("offColor", &ButtonLamp::offColor);
}

}  // namespace ravo
