/*
 * Translates SDL events into calls on the game's Input. The constructor opens the controllers
 * already plugged in and one accelerometer of the device; from then on the caller passes events to
 * feed, which sorts them by type and also opens and closes controllers as they come and go. Open
 * controllers are kept by instance id, and each change to them ends by telling Input whether a
 * tilt sensor is present. SDL's controller and sensor subsystems have to be running before
 * construction and until after destruction.
 */
#include "app/sdl_input.h"

#include <string>

#include "platform/core/log.h"

namespace ravo {

namespace {

// Scancodes name physical keys, so WASD stays where it is on any keyboard layout.
const std::map<SDL_Scancode, const char*>& namedKeys() {
  static const std::map<SDL_Scancode, const char*> table = {
      {SDL_SCANCODE_SPACE, "Space"}, {SDL_SCANCODE_ESCAPE, "Escape"}, {SDL_SCANCODE_RETURN, "Return"},
      {SDL_SCANCODE_TAB, "Tab"}, {SDL_SCANCODE_BACKSPACE, "Backspace"}, {SDL_SCANCODE_DELETE, "Delete"},
      {SDL_SCANCODE_INSERT, "Insert"}, {SDL_SCANCODE_HOME, "Home"}, {SDL_SCANCODE_END, "End"},
      {SDL_SCANCODE_PAGEUP, "Page Up"}, {SDL_SCANCODE_PAGEDOWN, "Page Down"}, {SDL_SCANCODE_UP, "Up"},
      {SDL_SCANCODE_DOWN, "Down"}, {SDL_SCANCODE_LEFT, "Left"}, {SDL_SCANCODE_RIGHT, "Right"},
      {SDL_SCANCODE_LSHIFT, "Left Shift"}, {SDL_SCANCODE_RSHIFT, "Right Shift"}, {SDL_SCANCODE_LCTRL, "Left Ctrl"},
      {SDL_SCANCODE_RCTRL, "Right Ctrl"}, {SDL_SCANCODE_LALT, "Left Alt"}, {SDL_SCANCODE_RALT, "Right Alt"},
      {SDL_SCANCODE_MINUS, "Minus"}, {SDL_SCANCODE_EQUALS, "Equals"}, {SDL_SCANCODE_COMMA, "Comma"},
      {SDL_SCANCODE_PERIOD, "Period"}, {SDL_SCANCODE_SLASH, "Slash"}, {SDL_SCANCODE_BACKSLASH, "Backslash"},
      {SDL_SCANCODE_SEMICOLON, "Semicolon"}, {SDL_SCANCODE_APOSTROPHE, "Quote"}, {SDL_SCANCODE_GRAVE, "Backquote"},
      {SDL_SCANCODE_LEFTBRACKET, "Left Bracket"}, {SDL_SCANCODE_RIGHTBRACKET, "Right Bracket"}};
  return table;
}

// Relies on SDL numbering these keys in unbroken runs. The digit run goes from 1 to 9 and then 0,
// as on the keyboard, so SDL_SCANCODE_0 lies nine after SDL_SCANCODE_1 and picks the last entry,
// "0".
const char* letterOrDigit(SDL_Scancode code) {
  static const char* const letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                        "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
  static const char* const digits[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
  static const char* const functions[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return letters[code - SDL_SCANCODE_A];
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_0) return digits[code - SDL_SCANCODE_1];
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) return functions[code - SDL_SCANCODE_F1];
  return nullptr;
}

// An axis without a name gives null, and feed then passes nothing on for it.
const char* controllerAxisName(Uint8 axis) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: return "Left Stick X";
    case SDL_CONTROLLER_AXIS_LEFTY: return "Left Stick Y";
    case SDL_CONTROLLER_AXIS_RIGHTX: return "Right Stick X";
    case SDL_CONTROLLER_AXIS_RIGHTY: return "Right Stick Y";
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return "Left Trigger";
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return "Right Trigger";
    default: return nullptr;
  }
}

}  // namespace

// The result points to static text, so it stays valid and the caller must not free it.
const char* SdlInput::keyName(SDL_Scancode code) {
  if (const char* n = letterOrDigit(code)) return n;
  auto it = namedKeys().find(code);
  return it == namedKeys().end() ? nullptr : it->second;
}

bool SdlInput::isPointerEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEMOTION: case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP: case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN: case SDL_FINGERMOTION: case SDL_FINGERUP:
      return true;
    default:
      return false;
  }
}

// The final update is needed even though openController makes its own: those calls run before the
// accelerometer is open, and with no controllers they do not run at all.
SdlInput::SdlInput(Input& input) : input_(input) {
  for (int i = 0; i < SDL_NumJoysticks(); ++i) openController(i);
  openAccelerometer();
  updateTiltSensor();
}

SdlInput::~SdlInput() {
  for (auto& [id, c] : controllers_) SDL_GameControllerClose(c);
  if (accelerometer_) SDL_SensorClose(accelerometer_);
}

// deviceIndex is only a position in SDL's current list and can shift as devices come and go. The
// instance id stays the same while the device is connected, so it is the key of the map.
void SdlInput::openController(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  // SDL also sends an added event for controllers present at the start, so one opened by the
  // constructor can turn up again. SDL counts the openings of a controller, and this close gives
  // back only the extra one; the handle in the map stays open.
  if (controllers_.contains(id)) {
    SDL_GameControllerClose(c);
    return;
  }
  controllers_[id] = c;
  // A controller's own tilt sensor feeds the tilt steering where it has one.
  if (SDL_GameControllerHasSensor(c, SDL_SENSOR_ACCEL)) SDL_GameControllerSetSensorEnabled(c, SDL_SENSOR_ACCEL, SDL_TRUE);
  updateTiltSensor();
  logInfo(std::string("game controller connected: ") + (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?"));
}

// An id that is not in the map, such as that of a controller that failed to open, is ignored.
void SdlInput::closeController(SDL_JoystickID id) {
  auto it = controllers_.find(id);
  if (it == controllers_.end()) return;
  SDL_GameControllerClose(it->second);
  controllers_.erase(it);
  // Must come after the erase, or the closed handle would still be asked for its sensor.
  updateTiltSensor();
  logInfo("game controller disconnected");
}

// Keeps the first accelerometer that opens. One that fails to open leaves the pointer null and the
// search goes on.
void SdlInput::openAccelerometer() {
  for (int i = 0; i < SDL_NumSensors(); ++i)
    if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL && (accelerometer_ = SDL_SensorOpen(i))) return;
}

// Worked out anew from all the devices rather than switched on and off, so unplugging one of two
// controllers with a sensor still leaves the answer true.
void SdlInput::updateTiltSensor() {
  bool present = accelerometer_ != nullptr;
  for (const auto& [id, c] : controllers_) present = present || SDL_GameControllerHasSensor(c, SDL_SENSOR_ACCEL);
  input_.setTiltSensorPresent(present);
}

// True means the event is of an input kind, even when nothing was passed on, as for an unnamed
// key. The window size serves only the finger events, and must be in the units Input expects for
// positions.
bool SdlInput::feed(const SDL_Event& e, int windowWidth, int windowHeight) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Key repeats from the system are dropped, so a key held down gives a single keyDown.
      if (e.key.repeat) return true;
      if (const char* name = keyName(e.key.keysym.scancode)) e.type == SDL_KEYDOWN ? input_.keyDown(name) : input_.keyUp(name);
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;  // fingers come as touches
      input_.mouseMoved({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;
      // Left is 0 and right is 1; the middle button and any extra ones all become 2.
      const int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
      // The position goes first so that Input has the pointer at the place of the click when the
      // button changes.
      input_.mouseMoved({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
      input_.mouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
      return true;
    }
    case SDL_MOUSEWHEEL:
      input_.mouseScrolled(e.wheel.preciseY);
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // There is no check for a touch screen at the start here: the first finger event reports it.
      input_.setTouchScreenPresent(true);
      // SDL gives finger positions as fractions of the window, so x = 0.25 in a window 1280 wide
      // becomes 320.
      const Vec2 at{e.tfinger.x * static_cast<float>(windowWidth), e.tfinger.y * static_cast<float>(windowHeight)};
      // SDL's finger id is 64 bits wide. The remainder fits an int and comes out the same for
      // down, move and up, so a touch can be followed throughout.
      const int id = static_cast<int>(e.tfinger.fingerId % 1000000);
      if (e.type == SDL_FINGERDOWN) input_.touchDown(id, at);
      else if (e.type == SDL_FINGERMOTION) input_.touchMoved(id, at);
      else input_.touchUp(id, at);
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // On an added event this number is a device index, but on a removed event it is an instance
      // id, which is why the two helpers take different types.
      openController(e.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      closeController(e.cdevice.which);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      if (const char* name = controllerAxisName(e.caxis.axis)) {
        float v = static_cast<float>(e.caxis.value) / 32767.0f;
        // Up on a stick is negative in SDL; our vertical axes grow upwards.
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY || e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTY) v = -v;
        // SDL's values run from -32768 to 32767, so the lowest one divides to slightly below -1,
        // or slightly above 1 once a vertical axis is negated. The clamp brings both back into
        // range.
        input_.gamepadAxis(name, std::clamp(v, -1.0f, 1.0f));
      }
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      // The start button pauses, as on a console; the others are not used yet.
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START)
        e.type == SDL_CONTROLLERBUTTONDOWN ? input_.keyDown("Gamepad Start") : input_.keyUp("Gamepad Start");
      return true;
    case SDL_CONTROLLERSENSORUPDATE:
      // SDL reports acceleration in metres per second squared. Dividing by standard gravity gives
      // units of g, so a device at rest yields a vector about 1 long. Readings of other sensor
      // kinds are consumed without effect.
      if (e.csensor.sensor == SDL_SENSOR_ACCEL)
        input_.deviceTilt(Vec3{e.csensor.data[0], e.csensor.data[1], e.csensor.data[2]} / SDL_STANDARD_GRAVITY);
      return true;
    case SDL_SENSORUPDATE:
      // The instance id picks out the one accelerometer opened here; updates from another sensor
      // are consumed and not passed on.
      if (accelerometer_ && e.sensor.which == SDL_SensorGetInstanceID(accelerometer_))
        input_.deviceTilt(Vec3{e.sensor.data[0], e.sensor.data[1], e.sensor.data[2]} / SDL_STANDARD_GRAVITY);
      return true;
    default:
      return false;
  }
}

}  // namespace ravo
