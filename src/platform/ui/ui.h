// The retained and immediate-mode UI of the game: what this layer offers and where to find it.
//
// Life cycle, in the host:
//   registerUiTypes();                      once per program (register_ui_types.h)
//   Input input; World world(...);          the Input outlives the world
//   world.provide<Input>(&input);
//   UiSystem ui(world, &input);             after the world, destroyed before it (ui_system.h)
//   world.addModule(&input); world.addModule(&ui);   into their slots (core/module_order.h)
//   each frame: feed input; world.runFrame(dt) (the Input's beginFrame routes pointers first);
//               draw ui.drawList() and ui.gui().lastFrame() (a headless host skips both)
//
// Headers:
//   ui_elements.h    Canvas, UiRect (placement), Image, Text, UiGroup, Fraction, ScreenRect
//   ui_controls.h    Binding, PointerEvent, Button, Slider, EventTrigger, OnScreenJoystick
//   ui_system.h      UiSystem: pointer routing, hit tests, the draw list, the pass's frame steps
//   immediate_gui.h  ImmediateGui: labels and buttons drawn from onImmediateGui
//   ui_commands.h    console commands click and gui
#pragma once

#include "platform/ui/immediate_gui.h"
#include "platform/ui/register_ui_types.h"
#include "platform/ui/ui_commands.h"
#include "platform/ui/ui_controls.h"
#include "platform/ui/ui_elements.h"
#include "platform/ui/ui_system.h"
