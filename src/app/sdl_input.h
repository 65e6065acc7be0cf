// Turning SDL's events into the game's Input: keys by name, mouse, fingers, game controllers
// (hot-plugged) and the device's accelerometer where there is one.
#pragma once

#include <SDL.h>

#include <map>

#include "platform/input/input.h"

namespace ravo {

class SdlInput {
 public:
  SdlInput(Input& input);
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // Feeds one event; returns false for events that are not input (window, quit...).
  bool feed(const SDL_Event& event, int windowWidth, int windowHeight);

  static const char* keyName(SDL_Scancode code);  // our name, or null for keys the game ignores
  static bool isPointerEvent(const SDL_Event& event);  // mouse, wheel or finger

 private:
  void openController(int deviceIndex);
  void closeController(SDL_JoystickID id);
  void openAccelerometer();
  void updateTiltSensor();  // tells Input whether any tilt sensor is there now

  Input& input_;
  std::map<SDL_JoystickID, SDL_GameController*> controllers_;
  SDL_Sensor* accelerometer_ = nullptr;
};

}  // namespace ravo
