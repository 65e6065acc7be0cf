/*
 * Polls the listed objects after each frame's updates and switches the target when the result
 * changes.
 */
#include "boarding/hide_while_shown.h"

#include "platform/core/object.h"

namespace ravo {

void HideWhileShown::describe(TypeBuilder<HideWhileShown>& t) {
  t.field("target", &HideWhileShown::target);
  t.field("whileShown", &HideWhileShown::whileShown);
}

void HideWhileShown::onAfterUpdates() {
  if (!target) return;
  bool anyShown = false;
  for (const Ref<Object>& o : whileShown) anyShown = anyShown || (o && o->activeSelf());
  // A target already inactive is not claimed, so hidden_ stays false and it is not shown later.
  if (anyShown && target->activeSelf()) {
    target->setActive(false);
    hidden_ = true;
  } else if (!anyShown && hidden_) {
    target->setActive(true);
    hidden_ = false;
  }
}

}  // namespace ravo
