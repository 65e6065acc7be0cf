// AirShowGate: the way between the menu and the air show, where the Space and B aircraft fly
// (the keys are the handbrake and free while driving, so those aircraft live in a scene of their
// own). `Open()` loads `scene`, from a button's click; with `escapeOpens` the Escape key does too.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class AirShowGate : public Component {
 public:
  std::string scene = "AirShow";  // the scene Open() loads
  bool escapeOpens = false;       // the Escape key opens it as well

  void Open();

  static void describe(TypeBuilder<AirShowGate>& t);

 protected:
  void onFrame() override;
};

}  // namespace ravo
