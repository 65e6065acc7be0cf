// HideWhileShown: keeps one object (the road vehicles' steering panel) out of sight while any of
// some others (the on-foot joystick panel, the train's sliders) is shown, and brings it back
// when none is; it shows again only what it hid itself, so whatever else hid the object (the
// finish panel, a passenger stop) keeps it hidden. Checked after all updates, so it follows
// the panels that boarding swapped in the same frame.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class HideWhileShown : public Component {
 public:
  Ref<Object> target;
  std::vector<Ref<Object>> whileShown;

  static void describe(TypeBuilder<HideWhileShown>& t);

 protected:
  void onAfterUpdates() override;

 private:
  bool hidden_ = false;  // the target is hidden by this component
};

}  // namespace ravo
