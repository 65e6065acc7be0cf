/*
 * Flips the gear flag on each call and makes the picture and the two objects match it, skipping
 * unset references. Nothing is applied before the first call, so the scene has to start out
 * matching ReverseGear.
 */
#include "vehicles/car_input.h"

#include "platform/ui/ui_elements.h"

namespace ravo {

namespace {
void show(const Ref<Object>& o, bool visible) {
  if (o) o->setActive(visible);
}
}  // namespace

void CarInput::describe(TypeBuilder<CarInput>& t) {
  t.field("ReverseSprite_D", &CarInput::ReverseSprite_D);
  t.field("ReverseSprite_R", &CarInput::ReverseSprite_R);
  t.field("ReverseTarget", &CarInput::ReverseTarget);
  t.field("ReverseGear", &CarInput::ReverseGear);
  t.field("Maju", &CarInput::Maju);
  t.field("Mundur", &CarInput::Mundur);
  t.operation("ToggleReverse", &CarInput::ToggleReverse);
}

void CarInput::ToggleReverse() {
  ReverseGear = !ReverseGear;
  if (ReverseTarget) ReverseTarget->picture = ReverseGear ? ReverseSprite_R : ReverseSprite_D;
  show(Maju, !ReverseGear);
  // The two calls take opposite values, so one object is shown while the other is hidden.
  show(Mundur, ReverseGear);
}

}  // namespace ravo
