// HiddenControls: on-screen controls hidden for a while, then shown again: only those it hid
// itself, so a control something else hid meanwhile stays as that left it.
#pragma once

#include <vector>

#include "platform/core/object.h"

namespace ravo {

class HiddenControls {
 public:
  void hide(const std::vector<Ref<Object>>& controls) {
    for (const Ref<Object>& c : controls)
      if (c && c->activeSelf()) {
        c->setActive(false);
        hidden_.push_back(c);
      }
  }
  void showAgain() {
    for (const Ref<Object>& c : hidden_)
      if (c) c->setActive(true);
    hidden_.clear();
  }

 private:
  std::vector<Ref<Object>> hidden_;
};

}  // namespace ravo
