// IklanMenu: a button's way to ask for an interstitial (TampilIklan, on the live advertising
// manager; nothing when none lives). IklanPlay: a marker with no behaviour.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class IklanMenu : public Component {
 public:
  void TampilIklan();
  static void describe(TypeBuilder<IklanMenu>& t);
};

class IklanPlay : public Component {
 public:
  static void describe(TypeBuilder<IklanPlay>&) {}
};

}  // namespace ravo
