/*
 * Reads the input axes each physics step and passes Move a world-space direction; without an Input
 * service it passes zero, so the ground check and animator still run.
 */
#include "boarding/third_person_user_control.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

namespace ravo {

void ThirdPersonUserControl::describe(TypeBuilder<ThirdPersonUserControl>&) {}

void ThirdPersonUserControl::onFirstFrame() {
  if (Object* camera = world().findWithTag("MainCamera"))
    m_Cam = camera;
  else
    logWarning(kNoCameraWarning);
  m_Character = object().getComponent<ThirdPersonCharacter>();
}

void ThirdPersonUserControl::onPhysicsStep() {
  const Input* input = world().service<Input>();
  h = input ? input->axis("HorizontalJoystick") : 0;
  v = input ? input->axis("VerticalJoystick") : 0;
  const bool crouch = input && input->key("C");
  if (m_Cam) {
    // Normalizing after dropping the vertical keeps full speed when the camera looks down: a
    // forward of (0, -0.87, 0.5) becomes (0, 0, 1).
    m_CamForward = scale(m_Cam->forward(), {1, 0, 1}).normalized();
    m_Move = m_CamForward * v + m_Cam->right() * h;
  } else {
    m_Move = Vec3::forward() * v + Vec3::right() * h;
  }
  if (m_Character) m_Character->Move(m_Move, crouch, m_Jump);
  m_Jump = false;
}

}  // namespace ravo
