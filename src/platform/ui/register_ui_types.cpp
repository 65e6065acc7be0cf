/*
 * Enters the UI's enums, the Binding record and the UI components into the shared type registry
 * under their text names. The input types go in first, and a lookup of one UI type decides whether
 * the rest is still to do.
 */
#include "platform/ui/register_ui_types.h"

#include "platform/core/reflection.h"
#include "platform/input/register_input_types.h"
#include "platform/ui/ui_controls.h"
#include "platform/ui/ui_elements.h"

namespace ravo {

void registerUiTypes() {
  // Runs on every call, ahead of the check below, so it must bear repeating too.
  registerInputTypes();
  TypeRegistry& r = typeRegistry();
  // Canvas stands for the whole set, since everything below is registered in the same call.
  if (r.find("Canvas")) return;  // already done
  r.enumeration<ImageKind>("ImageKind", {{"Simple", ImageKind::Simple}, {"Filled", ImageKind::Filled}});
  r.enumeration<FillDirection>("FillDirection", {{"LeftToRight", FillDirection::LeftToRight},
                                                 {"RightToLeft", FillDirection::RightToLeft},
                                                 {"BottomToTop", FillDirection::BottomToTop},
                                                 {"TopToBottom", FillDirection::TopToBottom}});
  r.enumeration<TextAlignment>(
      "TextAlignment",
      {{"UpperLeft", TextAlignment::UpperLeft}, {"UpperCenter", TextAlignment::UpperCenter},
       {"UpperRight", TextAlignment::UpperRight}, {"MiddleLeft", TextAlignment::MiddleLeft},
       {"MiddleCenter", TextAlignment::MiddleCenter}, {"MiddleRight", TextAlignment::MiddleRight},
       {"LowerLeft", TextAlignment::LowerLeft}, {"LowerCenter", TextAlignment::LowerCenter},
       {"LowerRight", TextAlignment::LowerRight}});
  // Button, Slider and EventTrigger have fields that are lists of Binding, and the record is
  // registered before them.
  r.record<Binding>("Binding");
  r.component<Canvas>("Canvas");
  r.component<UiRect>("UiRect");
  r.component<Image>("Image");
  r.component<Text>("Text");
  r.component<UiGroup>("UiGroup");
  r.component<Button>("Button");
  r.component<Slider>("Slider");
  r.component<EventTrigger>("EventTrigger");
  r.component<OnScreenJoystick>("OnScreenJoystick");
}

}  // namespace ravo
