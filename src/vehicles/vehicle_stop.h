// VehicleStop: an on-screen speed readout. Each frame the vehicle's speed in km/h is formatted
// right-aligned in five characters with one decimal, then its unit " km/h" (a no-break space, so
// the unit stays on the figure's line) and two line breaks, without sign (reversing reads
// positive); the immediate-mode pass draws it 200 px from the right edge, 50 px from the top, in
// white at size 32. A vehicle without a vehicle controller (motorbike, boat, helicopter,
// aeroplane) shows its body's speed along its forward axis instead.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/ui/immediate_gui.h"

namespace ravo {

class RigidBody;
class VehicleController;

class VehicleStop : public Component {
 public:
  Ref<VehicleController> target;  // found on this object when enabled if empty

  const std::string& telemetryText() const { return m_telemetryText; }

  static void describe(TypeBuilder<VehicleStop>& t);

 protected:
  void onEnabled() override;
  void onFrame() override;
  void onImmediateGui() override;

 private:
  float forwardSpeed() const;  // m/s, negative backwards

  std::string m_telemetryText;
  GuiStyle m_style;
  Ref<RigidBody> m_body;  // read when there is no vehicle controller
};

}  // namespace ravo
