// On-screen and device controls that feed Input's axes from a scene: a hold button and a tilt
// feed. (The on-screen joystick needs pointer drags and lives in platform/ui.)
//
// Both find the world's Input through world.service<Input>(); with none provided they do nothing.
// Sections: hold button, tilt.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class Input;

// ============================================================================ hold button

// Holds an axis at `value` between Press and Release (bind them to a UI element's pointer down
// and up). Letting go, or the component being disabled, hands the axis back.
class HoldButton : public Component {
 public:
  std::string axis = "Horizontal";  // the axis fed while held
  float value = 1;                  // the axis value while held
  bool held = false;                // true between Press and Release; true in a file: held from the start

  void Press();
  void Release();

  static void describe(TypeBuilder<HoldButton>& t);

 protected:
  void onEnabled() override;
  void onDisabled() override;

 private:
  Input* input() const;
};

// ============================================================================ tilt

// While enabled, feeds the device's sideways tilt into `axis`: 0 inside the dead zone, +-1 at
// full tilt (right edge down reads +).
class TiltInput : public Component {
 public:
  std::string axis = "Horizontal";
  float deadZoneDegrees = 3;   // deg
  float fullTiltDegrees = 30;  // deg

  static void describe(TypeBuilder<TiltInput>& t);

 protected:
  void onEnabled() override;
  void onDisabled() override;
};

}  // namespace ravo
