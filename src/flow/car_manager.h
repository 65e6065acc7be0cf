// CarManager: the player's vehicle's lamps, wipers and finish detector.
//
// The light and wiper references are set in the vehicle's template and copied once by the
// gameplay scene manager (GameManager) when the scene starts; the dashboard buttons then switch
// them. The component's own behaviour is the finish: a trigger tagged "Finish" entering the
// vehicle's trigger reports sets `Finish`, which is never cleared; GameManager copies it every
// frame and shows the finish panel from then on.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/render/render.h"

namespace ravo {

class CarManager : public Component {
 public:
  Ref<Object> LampuUtama;        // headlight group
  Ref<Object> LampuJauh;         // high-beam group
  Ref<Object> LampuRetingKiri;   // left indicator group (its blinker inside)
  Ref<Object> LampuRetingKanan;  // right indicator group
  Ref<MeshRenderer> LampuBelakang, LampuDepan;  // rear and front lamp glass
  MaterialRef LampuMati, LampuKuning, LampuMerah, LampuPutih;  // glass off, amber, red, white
  Ref<Object> WiperKiri, WiperKanan;  // wiper arms, each with an Animator
  Ref<Object> SuaraWiper;        // the wiper sound (an AudioSource that plays while shown)
  Ref<Object> Penumpang, Kursi1; // passenger area and first seat; read by no operation
  bool Finish = false;           // the vehicle has reached an active finish

  static void describe(TypeBuilder<CarManager>& t);

 protected:
  void onTriggerEntered(const CollisionReport& report) override;
};

}  // namespace ravo
