// Input: what the player does with keys, mouse, fingers, gamepad and device tilt, and the named
// virtual axes the game reads ("Horizontal", "Vertical", "Jump"...).
//
// One Input per world, made by the host, handed to components with world.provide<Input>() and
// added to the world as its input module (the first slot of core/module_order.h).
//
// Life cycle, each frame:
//   1. the host feeds what happened since the last frame: keyDown/keyUp, mouse*, touch*,
//      gamepadAxis, deviceTilt (on-screen controls feed axes themselves, at any time);
//   2. World::runFrame(seconds) calls beginFrame(seconds of real time since the last call)
//      first: it latches the fed changes as "this frame" (pressed/released edges, touch phases,
//      mouse deltas), tells pointer listeners (the UI) about each pointer change in the order
//      fed, then advances the key-fed axes by `seconds`;
//   3. the rest of the frame: components read keys, touches and axes; values stay the same for
//      the whole frame, except on-screen feeds, which take effect the moment they are set.
// The axes advance only in beginFrame. An Input outside a world (a test's) is begun by hand.
//
// Axes: each axis has feeds (keys, gamepad, mouse, on-screen, tilt). The value read is the value
// of the feed that moved last (changed by more than kFeedMoveThreshold since it last counted as
// moving), so a resting tilt sensor or an idle gamepad never overrides the device in use. An
// override (holdAxis, the console's `axis NAME VALUE`) beats every feed until released.
// Key feeds move towards their target (+1, -1 or 0) at `sensitivity` units/s, fall back to 0 at
// `gravity` units/s, and jump through 0 when the opposite key is pressed.
//
// Other headers of this layer: input_controls.h (HoldButton, TiltInput components),
// input_commands.h (console commands key, axis, tilt, pointer),
// register_input_types.h (registerInputTypes).
//
// Sections: keys, mouse, touches, gamepad and tilt, axes, frame.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/module_order.h"

namespace ravo {

// ============================================================================ touches

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One finger (or the mouse, as touch 0, when no touch screen is in use) during this frame.
struct Touch {
  int id = 0;                 // stable while the finger is down
  Vec2 position;              // screen pixels, origin top-left, y down
  Vec2 deltaPosition;         // pixels moved since the last frame
  float deltaTime = 0;        // seconds since the touch last changed
  TouchPhase phase = TouchPhase::Began;
};

// A single pointer change, as fed; the UI routes these in order.
enum class PointerChange { Down, Move, Up, Cancel };
struct PointerChangeEvent {
  int id = 0;                 // touch id (0 for the mouse)
  PointerChange change = PointerChange::Down;
  Vec2 position;              // screen pixels, origin top-left
};
using PointerListener = std::function<void(const PointerChangeEvent&)>;

// ============================================================================ axes

// Where a mouse-fed axis takes its value from.
enum class MouseSource { None, MoveX, MoveY, Scroll };

// How one named axis is fed. The standard axes are set up by the Input constructor.
struct AxisSetup {
  std::string name;
  std::vector<std::string> positiveKeys;  // key names pushing towards +1
  std::vector<std::string> negativeKeys;  // key names pushing towards -1
  std::string gamepadAxis;                // host's gamepad axis name ("Left Stick X"), "" none
  MouseSource mouse = MouseSource::None;
  float mouseScale = 0.1f;                // axis units per pixel (or per scroll notch: 1)
  float sensitivity = 3;                  // key feed: units/s towards the target
  float gravity = 3;                      // key feed: units/s back to 0
  bool snap = true;                       // key feed: jump to 0 when the opposite key is pressed
};

// Settings of one tilt feed (a TiltInput component while enabled).
struct TiltFeed {
  std::string axis = "Horizontal";
  float deadZoneDegrees = 3;              // tilt below this reads 0
  float fullTiltDegrees = 30;             // tilt at or past this reads +-1
};

// The kinds of feed an axis has; the one moved last gives the value.
enum class AxisFeedKind { Keys, Gamepad, Mouse, OnScreen, Tilt };

inline constexpr float kFeedMoveThreshold = 0.02f;  // axis units a feed must change to count as moving
inline constexpr float kGamepadDeadZone = 0.1f;     // stick values below this read 0

class Input final : public EngineModule {
 public:
  Input();  // keys up, no touches, the standard axes
  Input(const Input&) = delete;  // axes point into its own keys
  Input& operator=(const Input&) = delete;

  // ========================================================================== keys
  // Every name keyDown accepts: the keyboard's keys by their physical place ("A", "Escape",
  // "Page Up"...) and a gamepad's start button, "Gamepad Start".
  static const std::vector<std::string>& keyNames();
  bool keyDown(std::string_view name);     // false (ignored) for an unknown name
  bool keyUp(std::string_view name);       // false (ignored) for an unknown name
  bool key(std::string_view name) const;          // held now
  bool keyPressed(std::string_view name) const;   // went down since the last beginFrame (this frame)
  bool keyReleased(std::string_view name) const;  // went up since the last beginFrame (this frame)

  // ========================================================================== mouse
  void mouseMoved(Vec2 position);          // screen pixels, origin top-left
  void mouseButton(int button, bool down); // 0 left, 1 right, 2 middle
  void mouseScrolled(float notches);       // positive away from the user
  Vec2 mousePosition() const { return mousePosition_; }  // screen pixels, as last fed
  Vec2 mouseDelta() const { return mouseDelta_; }   // pixels moved this frame
  float scroll() const { return scroll_; }          // notches this frame
  bool mouseHeld(int button) const;        // down now
  bool mousePressed(int button) const;     // this frame
  bool mouseReleased(int button) const;    // this frame

  // ========================================================================== touches
  // With a touch screen present the mouse stops acting as touch 0 (phones: true), and the first
  // finger down moves the mouse-fed axes ("Mouse X", "Mouse Y") while it drags.
  void setTouchScreenPresent(bool present) { touchScreen_ = present; }
  bool touchScreenPresent() const { return touchScreen_; }
  void touchDown(int id, Vec2 position);   // a finger already down just moves
  void touchMoved(int id, Vec2 position);  // ignored for a finger not down
  void touchUp(int id, Vec2 position);     // the finger lifted: ended
  void touchCancelled(int id);             // the system took the finger away: cancelled, no click
  bool isTouchDown(int id) const;          // as fed so far, before beginFrame latches it
  const std::vector<Touch>& touches() const { return touches_; }  // this frame, by first contact
  const Touch* touch(int id) const;        // null when not part of this frame
  int addPointerListener(PointerListener listener);  // returns an id for removePointerListener
  void removePointerListener(int id);      // unknown ids are ignored

  // ========================================================================== gamepad and tilt
  void gamepadAxis(std::string_view name, float value);  // -1..1 (triggers 0..1), dead zone applied
  // Whether the host has a tilt sensor (a phone's accelerometer, a controller's); without one
  // tilt steering cannot work. True until the host says otherwise: the console's `tilt` stands
  // for a sensor.
  void setTiltSensorPresent(bool present) { tiltSensor_ = present; }
  bool tiltSensorPresent() const { return tiltSensor_; }
  void deviceTilt(Vec3 gravity);           // device axes: x right, y up the screen, z out of it; in g
  Vec3 deviceTilt() const { return tilt_; }  // as last fed; (0, -1, 0) held upright, (0, 0, -1) flat
  void addTiltFeed(const void* owner, TiltFeed feed);  // replaces owner's feed
  void removeTiltFeed(const void* owner);  // also lets go of the axis it fed

  // ========================================================================== axes
  void defineAxis(AxisSetup setup);        // adds or replaces
  bool hasAxis(std::string_view name) const;
  std::vector<std::string> axisNames() const;  // in the order defined
  float axis(std::string_view name) const; // 0 for an unknown axis
  // An on-screen control sets the axis exactly. Each source holds its own value; the last one
  // set wins; clearing a source hands back to the previous one still set, or 0.
  bool setOnScreen(std::string_view name, float value, const void* source);  // false: no such axis
  void clearOnScreen(std::string_view name, const void* source);
  bool holdAxis(std::string_view name, float value);  // beats every feed; false: no such axis
  bool releaseAxis(std::string_view name);    // the feeds count again; false: no such axis
  bool isHeld(std::string_view name) const;   // by holdAxis

  // ========================================================================== frame
  ModuleSlot slot() const override { return ModuleSlot::Input; }
  void beginFrame(float seconds) override; // see the life cycle above

 private:
  struct FeedState {
    float value = 0;
    float countedValue = 0;   // value when it last counted as moving
    uint64_t movedAt = 0;     // 0: never moved
  };
  struct OnScreenSource {
    const void* source;
    float value;
  };
  struct KeyState {
    bool held = false;
    bool pressedPending = false, releasedPending = false;
    bool pressed = false, released = false;
    bool edged = false;       // in edgedKeys_
  };
  struct Axis {
    AxisSetup setup;
    // The setup's keys, found once: the names of keys_, which holds every key from the start.
    std::vector<const KeyState*> positive, negative;
    FeedState feeds[5];
    std::vector<OnScreenSource> onScreen;
    bool held = false;
    float heldValue = 0;
  };
  struct FingerState {
    Vec2 position;
    Vec2 latchedPosition;     // where it was at the last beginFrame
    double changedAt = 0;     // input time of the last change, seconds
    bool down = true;
    bool began = true;        // began since the last beginFrame
    bool moved = false;
    bool cancelled = false;
    int order = 0;            // first contact order
  };

  Axis* findAxis(std::string_view name);
  const Axis* findAxis(std::string_view name) const;
  void setFeed(Axis& axis, AxisFeedKind kind, float value);
  void advanceKeyFeed(Axis& axis, float seconds);
  float keyTarget(const Axis& axis) const;
  void resolveKeys(Axis& axis) const;
  void press(KeyState& state, bool down);
  float tiltValue(const TiltFeed& feed) const;
  void feedPointer(PointerChange change, int id, Vec2 position);
  void latchTouches();

  std::map<std::string, KeyState, std::less<>> keys_;
  // The keys with an edge waiting or latched: all beginFrame has to latch or clear.
  std::vector<KeyState*> edgedKeys_;
  std::vector<Axis> axes_;
  uint64_t moveCounter_ = 0;
  Vec2 mousePosition_, mouseDelta_, mouseLatched_;
  bool mouseSeen_ = false;  // a position has been fed
  float scroll_ = 0, scrollPending_ = 0;
  KeyState mouseButtons_[3];
  bool touchScreen_ = false;
  std::map<int, FingerState> fingers_;
  std::vector<Touch> touches_;
  std::vector<PointerChangeEvent> pendingPointer_;
  std::map<int, PointerListener> pointerListeners_;
  int lastListenerId_ = 0;
  int contactCounter_ = 0;
  double time_ = 0;           // seconds of beginFrame steps so far
  Vec3 tilt_{0, -1, 0};
  bool tiltSensor_ = true;
  std::vector<std::pair<const void*, TiltFeed>> tiltFeeds_;
};

}  // namespace ravo
