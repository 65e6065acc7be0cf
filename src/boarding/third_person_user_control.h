// ThirdPersonUserControl: turns the walking controls into the motor's move.
//
// Before its first frame it takes the transform of the object tagged "MainCamera"; with none it
// logs one warning and walks relative to the world's axes. Each physics step: h and v from the
// axes "HorizontalJoystick" and "VerticalJoystick" (the on-screen joystick, the keyboard's
// WASD and arrows, a gamepad's left stick), crouch = key C held, the move relative to the
// camera's heading (its forward with the vertical taken out), then ThirdPersonCharacter.Move.
// m_Jump is never set: nothing asks the character to jump.
#pragma once

#include "boarding/third_person_character.h"
#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class ThirdPersonUserControl : public Component {
 public:
  static constexpr const char* kNoCameraWarning =
      "Warning: no main camera found. Third person character needs a Camera tagged \"MainCamera\", for "
      "camera-relative controls.";

  Vec3 lastMove() const { return m_Move; }

  static void describe(TypeBuilder<ThirdPersonUserControl>& t);

 protected:
  void onFirstFrame() override;
  void onPhysicsStep() override;

 private:
  Ref<ThirdPersonCharacter> m_Character;
  Ref<Object> m_Cam;
  Vec3 m_CamForward;
  Vec3 m_Move;
  bool m_Jump = false;
  float h = 0, v = 0;
};

}  // namespace ravo
