// PauseMenu: the pause panel of the gameplay scene. Escape or a gamepad's start button opens it
// (or, pressed again, resumes); while it shows, the game is held still through the engine's
// pause (World::pause(), holder "pause menu"): physics, input to the vehicle, the sky clock and
// the game's timers stand still, while the UI, fades and the UI's timed sequences run. Its
// buttons resume (TombolLanjut) or go back to the menu (the scene's button calls
// GameManager.KembaliKemenu: the fade runs under the pause, then the menu loads).
//
// The hold ends with the panel: on resume, and whenever this component stops (its scene ends,
// its object is switched off), so the next scene never starts paused.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class PauseMenu : public Component {
 public:
  Ref<Object> Panel;  // the pause panel (scene), hidden at start

  void TombolPause();   // shows the panel and holds the game still
  void TombolLanjut();  // hides the panel; the game goes on

  static constexpr const char* kHolder = "pause menu";  // its name among the pause's holders
  static void describe(TypeBuilder<PauseMenu>& t);

 protected:
  void onFrame() override;
  void onDisabled() override;
};

}  // namespace ravo
