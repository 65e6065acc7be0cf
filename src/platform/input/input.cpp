/*
 * Collects raw input as it arrives and turns it once per frame into a steady picture that the game
 * can read. Feeding methods update held state, positions and pending flags straight away, and
 * beginFrame later latches these into the edges, touches and deltas of the frame. Pointer changes
 * from fingers, or from the left mouse button without a touch screen, pass through feedPointer
 * into a queue that beginFrame hands to the listeners. Each named axis keeps one value per kind of
 * feed, and a shared move counter stamps a feed when it moves, so that axis can return the feed
 * with the newest stamp. Keys must exist before axes are defined, because axes hold pointers into
 * the key map.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ravo {

namespace {

// These names are the complete set of keys: the constructor makes one entry for each, and keyDown
// and keyUp refuse any other name.
std::vector<std::string> makeKeyNames() {
  std::vector<std::string> names;
  for (char c = 'A'; c <= 'Z'; ++c) names.emplace_back(1, c);
  for (char c = '0'; c <= '9'; ++c) names.emplace_back(1, c);
  for (int i = 1; i <= 12; ++i) names.push_back("F" + std::to_string(i));
  for (const char* n : {"Space", "Escape", "Return", "Tab", "Backspace", "Delete", "Insert", "Home", "End",
                        "Page Up", "Page Down", "Up", "Down", "Left", "Right", "Left Shift", "Right Shift",
                        "Left Ctrl", "Right Ctrl", "Left Alt", "Right Alt", "Minus", "Equals", "Comma",
                        "Period", "Slash", "Backslash", "Semicolon", "Quote", "Backquote", "Left Bracket",
                        "Right Bracket", "Gamepad Start"})
    names.emplace_back(n);
  return names;
}

AxisSetup keyAxis(std::string name, std::vector<std::string> positive, std::vector<std::string> negative,
                  std::string gamepad) {
  AxisSetup a;
  a.name = std::move(name);
  a.positiveKeys = std::move(positive);
  a.negativeKeys = std::move(negative);
  a.gamepadAxis = std::move(gamepad);
  return a;
}

// The mouse value is not clamped, so these axes can go past 1: at a scale of 0.1, a move of 20
// pixels in one frame reads 2.
AxisSetup mouseAxis(std::string name, MouseSource source, float scale) {
  AxisSetup a;
  a.name = std::move(name);
  a.mouse = source;
  a.mouseScale = scale;
  return a;
}

std::vector<AxisSetup> standardAxes() {
  return {keyAxis("Horizontal", {"Right", "D"}, {"Left", "A"}, "Left Stick X"),
          keyAxis("Vertical", {"Up", "W"}, {"Down", "S"}, "Left Stick Y"),
          keyAxis("Jump", {"Space"}, {}, "Right Trigger"),
          // Walking: the on-screen joystick, and the same keys and stick as driving.
          keyAxis("HorizontalJoystick", {"Right", "D"}, {"Left", "A"}, "Left Stick X"),
          keyAxis("VerticalJoystick", {"Up", "W"}, {"Down", "S"}, "Left Stick Y"),
          mouseAxis("Mouse X", MouseSource::MoveX, 0.1f),
          mouseAxis("Mouse Y", MouseSource::MoveY, 0.1f),
          mouseAxis("Mouse ScrollWheel", MouseSource::Scroll, 1)};
}

// Moving the pending flags out and clearing them makes an edge last exactly one frame. A press and
// a release fed between two frames show together in the next one.
void latchEdges(auto& state) {
  state.pressed = std::exchange(state.pressedPending, false);
  state.released = std::exchange(state.releasedPending, false);
}

// A repeated down or up changes nothing, so a key's auto-repeat makes no second pressed edge.
void pressButton(auto& state, bool down) {
  if (down == state.held) return;
  state.held = down;
  (down ? state.pressedPending : state.releasedPending) = true;
}

}  // namespace

Input::Input() {
  // Fills the map before any axis is defined, since resolveKeys can only point at entries that
  // exist. Map entries keep their address, so those pointers stay valid.
  for (const std::string& name : keyNames()) keys_[name];
  for (AxisSetup& a : standardAxes()) defineAxis(std::move(a));
}

// ============================================================================ keys

const std::vector<std::string>& Input::keyNames() {
  static const std::vector<std::string> names = makeKeyNames();
  return names;
}

void Input::press(KeyState& state, bool down) {
  pressButton(state, down);
  // The edged flag keeps a key from being listed twice when it goes down and up within one frame.
  if (state.edged || !(state.pressedPending || state.releasedPending)) return;
  state.edged = true;
  edgedKeys_.push_back(&state);
}

bool Input::keyDown(std::string_view name) {
  auto it = keys_.find(name);
  if (it == keys_.end()) return false;
  press(it->second, true);
  return true;
}

bool Input::keyUp(std::string_view name) {
  auto it = keys_.find(name);
  if (it == keys_.end()) return false;
  press(it->second, false);
  return true;
}

bool Input::key(std::string_view name) const {
  auto it = keys_.find(name);
  return it != keys_.end() && it->second.held;
}

bool Input::keyPressed(std::string_view name) const {
  auto it = keys_.find(name);
  return it != keys_.end() && it->second.pressed;
}

bool Input::keyReleased(std::string_view name) const {
  auto it = keys_.find(name);
  return it != keys_.end() && it->second.released;
}

// ============================================================================ mouse

void Input::mouseMoved(Vec2 position) {
  // Where the pointer first shows is no movement: a window opening under it gives no jump.
  if (!mouseSeen_) mouseLatched_ = position;
  mouseSeen_ = true;
  mousePosition_ = position;
  // Moves become pointer changes only while the left button is held; hovering tells the listeners
  // nothing.
  if (!touchScreen_ && mouseButtons_[0].held) feedPointer(PointerChange::Move, 0, position);
}

void Input::mouseButton(int button, bool down) {
  if (button < 0 || button > 2) return;
  if (mouseButtons_[button].held == down) return;
  pressButton(mouseButtons_[button], down);
  // The change carries the last fed position, so a host must feed the move before the button for a
  // click to land in the right place.
  if (button == 0 && !touchScreen_) feedPointer(down ? PointerChange::Down : PointerChange::Up, 0, mousePosition_);
}

void Input::mouseScrolled(float notches) { scrollPending_ += notches; }

bool Input::mouseHeld(int button) const { return button >= 0 && button <= 2 && mouseButtons_[button].held; }
bool Input::mousePressed(int button) const { return button >= 0 && button <= 2 && mouseButtons_[button].pressed; }
bool Input::mouseReleased(int button) const {
  return button >= 0 && button <= 2 && mouseButtons_[button].released;
}

// ============================================================================ touches

void Input::touchDown(int id, Vec2 position) { feedPointer(PointerChange::Down, id, position); }
void Input::touchMoved(int id, Vec2 position) { feedPointer(PointerChange::Move, id, position); }
void Input::touchUp(int id, Vec2 position) { feedPointer(PointerChange::Up, id, position); }

// A cancel comes without a position, so the finger's last known one is passed on.
void Input::touchCancelled(int id) {
  auto it = fingers_.find(id);
  if (it != fingers_.end()) feedPointer(PointerChange::Cancel, id, it->second.position);
}

// A lifted finger stays in the map until the next beginFrame, so finding its entry is not enough.
bool Input::isTouchDown(int id) const {
  auto it = fingers_.find(id);
  return it != fingers_.end() && it->second.down;
}

const Touch* Input::touch(int id) const {
  for (const Touch& t : touches_)
    if (t.id == id) return &t;
  return nullptr;
}

void Input::feedPointer(PointerChange change, int id, Vec2 position) {
  auto it = fingers_.find(id);
  const bool down = it != fingers_.end() && it->second.down;
  // A second down for the same finger becomes a move, so listeners never see two downs without an
  // up or cancel between them. The next check drops a move, up or cancel for a finger that is not
  // down.
  if (change == PointerChange::Down && down) change = PointerChange::Move;
  if (change != PointerChange::Down && !down) return;
  if (change == PointerChange::Down) {
    FingerState f;
    f.position = f.latchedPosition = position;
    f.changedAt = time_;
    f.order = ++contactCounter_;
    // Overwrites an entry that ended but was not latched yet. If a finger lifts and lands again
    // under the same id within one frame, touches() shows only the new contact, while the
    // listeners still get every change.
    fingers_[id] = f;
  } else {
    FingerState& f = it->second;
    // Stays set until latched: a finger that goes out and back within one frame is Moved with a
    // zero delta.
    f.moved = f.moved || !(position == f.position);
    f.position = position;
    // Up and cancel only mark the finger as lifted. The entry remains so that latchTouches can
    // report its last phase and then erase it.
    f.down = change == PointerChange::Move;
    f.cancelled = change == PointerChange::Cancel;
  }
  pendingPointer_.push_back({id, change, position});
}

int Input::addPointerListener(PointerListener listener) {
  // Ids start at 1 and are not reused after removal.
  pointerListeners_[++lastListenerId_] = std::move(listener);
  return lastListenerId_;
}

void Input::removePointerListener(int id) { pointerListeners_.erase(id); }

void Input::latchTouches() {
  touches_.clear();
  if (fingers_.empty()) return;
  std::vector<std::pair<int, int>> order;  // (first contact, id)
  for (auto it = fingers_.begin(); it != fingers_.end();) {
    FingerState& f = it->second;
    Touch t;
    t.id = it->first;
    t.position = f.position;
    // A new contact reports no movement, even if it was dragged before its first frame.
    t.deltaPosition = f.began ? Vec2{} : f.position - f.latchedPosition;
    t.deltaTime = static_cast<float>(time_ - f.changedAt);
    // Lifting is tested first, so a tap that starts and ends between two frames appears once as
    // Ended and never as Began.
    if (!f.down) t.phase = f.cancelled ? TouchPhase::Cancelled : TouchPhase::Ended;
    else if (f.began) t.phase = TouchPhase::Began;
    else t.phase = f.moved ? TouchPhase::Moved : TouchPhase::Stationary;
    // Resting frames leave the time alone, so deltaTime grows: after two still frames of 0.1 s, a
    // move in the third reports 0.3.
    if (t.phase != TouchPhase::Stationary) f.changedAt = time_;
    f.latchedPosition = f.position;
    f.began = f.moved = false;
    // The second number is the position in touches_, used after the sort to pick the touches in
    // order of first contact. The map itself runs in id order.
    order.emplace_back(f.order, static_cast<int>(touches_.size()));
    touches_.push_back(t);
    it = f.down ? std::next(it) : fingers_.erase(it);  // ended fingers show for this one frame
  }
  std::sort(order.begin(), order.end());
  std::vector<Touch> sorted;
  for (const auto& [contact, index] : order) sorted.push_back(touches_[static_cast<size_t>(index)]);
  touches_ = std::move(sorted);
}

// ============================================================================ gamepad and tilt

void Input::gamepadAxis(std::string_view name, float value) {
  value = std::clamp(value, -1.0f, 1.0f);
  // Values past the dead zone are not rescaled: 0.09 reads 0, but 0.12 stays 0.12.
  if (std::fabs(value) < kGamepadDeadZone) value = 0;
  for (Axis& a : axes_)
    if (a.setup.gamepadAxis == name) setFeed(a, AxisFeedKind::Gamepad, value);
}

void Input::deviceTilt(Vec3 gravity) { tilt_ = gravity; }

void Input::addTiltFeed(const void* owner, TiltFeed feed) {
  // Removing first keeps one feed per owner and zeroes the axis the old feed drove, which matters
  // when the new one names a different axis.
  removeTiltFeed(owner);
  tiltFeeds_.emplace_back(owner, std::move(feed));
}

void Input::removeTiltFeed(const void* owner) {
  for (auto it = tiltFeeds_.begin(); it != tiltFeeds_.end();) {
    if (it->first != owner) {
      ++it;
      continue;
    }
    // Without this the axis would keep the last tilt, as nothing would update that feed any more.
    if (Axis* a = findAxis(it->second.axis)) setFeed(*a, AxisFeedKind::Tilt, 0);
    it = tiltFeeds_.erase(it);
  }
}

// Dividing by the length makes the result depend on direction alone. With the default 3 and 30
// degrees, a tilt of 16.5 gives (16.5 - 3) / 27 = 0.5, and upright gives 0.
float Input::tiltValue(const TiltFeed& feed) const {
  const float length = tilt_.length();
  if (length < kEpsilon) return 0;
  // Sideways tilt: the angle between the device's x axis and the horizontal plane.
  const float degrees = std::asin(std::clamp(tilt_.x / length, -1.0f, 1.0f)) * kRadToDeg;
  // The lower bound avoids dividing by zero when both angles are equal; the feed then acts almost
  // as a switch.
  const float span = std::max(feed.fullTiltDegrees - feed.deadZoneDegrees, kEpsilon);
  return signOf(degrees) * clamp01((std::fabs(degrees) - feed.deadZoneDegrees) / span);
}

// ============================================================================ axes

Input::Axis* Input::findAxis(std::string_view name) {
  // The pointer leads into axes_, so do not keep it across a defineAxis call that adds an axis and
  // may move them all.
  for (Axis& a : axes_)
    if (a.setup.name == name) return &a;
  return nullptr;
}

const Input::Axis* Input::findAxis(std::string_view name) const {
  for (const Axis& a : axes_)
    if (a.setup.name == name) return &a;
  return nullptr;
}

void Input::defineAxis(AxisSetup setup) {
  // Replacing an axis changes its setup and keys only; its feed values, on-screen sources and any
  // hold carry over.
  if (Axis* a = findAxis(setup.name)) {
    a->setup = std::move(setup);
    resolveKeys(*a);
    return;
  }
  axes_.push_back({});
  axes_.back().setup = std::move(setup);
  resolveKeys(axes_.back());
}

// Key names that are not in keys_ are skipped silently, so a misspelt key simply never pushes the
// axis.
void Input::resolveKeys(Axis& axis) const {
  const auto find = [this](const std::vector<std::string>& names) {
    std::vector<const KeyState*> found;
    for (const std::string& n : names)
      if (auto it = keys_.find(n); it != keys_.end()) found.push_back(&it->second);
    return found;
  };
  axis.positive = find(axis.setup.positiveKeys);
  axis.negative = find(axis.setup.negativeKeys);
}

bool Input::hasAxis(std::string_view name) const { return findAxis(name) != nullptr; }

std::vector<std::string> Input::axisNames() const {
  std::vector<std::string> names;
  for (const Axis& a : axes_) names.push_back(a.setup.name);
  return names;
}

float Input::axis(std::string_view name) const {
  const Axis* a = findAxis(name);
  if (!a) return 0;
  if (a->held) return a->heldValue;
  // Only a strictly newer stamp takes over, so an axis whose feeds never moved reads its key feed.
  const FeedState* latest = &a->feeds[0];
  for (const FeedState& f : a->feeds)
    if (f.movedAt > latest->movedAt) latest = &f;
  return latest->value;
}

void Input::setFeed(Axis& axis, AxisFeedKind kind, float value) {
  FeedState& f = axis.feeds[static_cast<int>(kind)];
  f.value = value;
  // The comparison is with the last counted value, not the last stored one, so slow drift adds up:
  // from 0.50, a step to 0.51 is stored without counting, and 0.53 then counts. Reaching exactly 0
  // counts however small the step.
  if (std::fabs(value - f.countedValue) > kFeedMoveThreshold || (value == 0 && f.countedValue != 0)) {
    f.countedValue = value;
    f.movedAt = ++moveCounter_;
  }
}

bool Input::setOnScreen(std::string_view name, float value, const void* source) {
  Axis* a = findAxis(name);
  if (!a) return false;
  auto& sources = a->onScreen;
  // Taking the source out and adding it at the back makes the latest setter the last entry, which
  // clearOnScreen falls back on. If A sets 1 and B sets -1, clearing B brings back 1.
  std::erase_if(sources, [source](const OnScreenSource& s) { return s.source == source; });
  sources.push_back({source, value});
  // Exact: an on-screen control always counts as moving when it sets a value.
  FeedState& f = a->feeds[static_cast<int>(AxisFeedKind::OnScreen)];
  f.value = f.countedValue = value;
  f.movedAt = ++moveCounter_;
  return true;
}

void Input::clearOnScreen(std::string_view name, const void* source) {
  Axis* a = findAxis(name);
  if (!a) return;
  auto& sources = a->onScreen;
  const auto removed = std::erase_if(sources, [source](const OnScreenSource& s) { return s.source == source; });
  // A source that had set nothing must not stamp the feed, or it would take the axis from the
  // device in use.
  if (removed == 0) return;
  FeedState& f = a->feeds[static_cast<int>(AxisFeedKind::OnScreen)];
  f.value = f.countedValue = sources.empty() ? 0 : sources.back().value;
  f.movedAt = ++moveCounter_;
}

bool Input::holdAxis(std::string_view name, float value) {
  Axis* a = findAxis(name);
  if (!a) return false;
  a->held = true;
  a->heldValue = value;
  return true;
}

// The feeds keep updating during a hold, so the axis returns to their current state, not to the
// one from before the hold.
bool Input::releaseAxis(std::string_view name) {
  Axis* a = findAxis(name);
  if (!a) return false;
  a->held = false;
  return true;
}

bool Input::isHeld(std::string_view name) const {
  const Axis* a = findAxis(name);
  return a && a->held;
}

float Input::keyTarget(const Axis& axis) const {
  auto any = [](const std::vector<const KeyState*>& keys) {
    // A tap inside one frame counts.
    return std::any_of(keys.begin(), keys.end(), [](const KeyState* k) { return k->held || k->pressed; });
  };
  // Opposite keys cancel out to 0, and the axis then falls back at its gravity.
  return (any(axis.positive) ? 1.0f : 0.0f) - (any(axis.negative) ? 1.0f : 0.0f);
}

void Input::advanceKeyFeed(Axis& axis, float seconds) {
  const AxisSetup& s = axis.setup;
  // An axis without keys never stamps its key feed.
  if (s.positiveKeys.empty() && s.negativeKeys.empty()) return;
  float value = axis.feeds[static_cast<int>(AxisFeedKind::Keys)].value;
  const float target = keyTarget(axis);
  if (target == 0) {
    value = moveTowards(value, 0, s.gravity * seconds);
  } else {
    // With the default speed of 3 and a step of 0.1 s, going from -0.6 towards +1 gives 0.3 at
    // once; without snap it would give -0.3.
    if (s.snap && value * target < 0) value = 0;
    value = moveTowards(value, target, s.sensitivity * seconds);
  }
  setFeed(axis, AxisFeedKind::Keys, value);
}

// ============================================================================ frame

void Input::beginFrame(float seconds) {
  // The clock moves first because latchTouches measures each deltaTime against it.
  time_ += static_cast<double>(seconds);
  // Only keys with an edge need latching; one latched stays listed to be cleared next frame.
  std::erase_if(edgedKeys_, [](KeyState* k) {
    latchEdges(*k);
    k->edged = k->pressed || k->released;
    return !k->edged;
  });
  for (KeyState& b : mouseButtons_) latchEdges(b);
  // Measured from the last latch, so all moves fed during a frame add up to one delta.
  mouseDelta_ = mousePosition_ - mouseLatched_;
  mouseLatched_ = mousePosition_;
  scroll_ = std::exchange(scrollPending_, 0.0f);
  latchTouches();

  // The queue is emptied before the calls, so a change fed by a listener waits for the next frame.
  const std::vector<PointerChangeEvent> changes = std::exchange(pendingPointer_, {});
  // Each change goes to a copy of the listener map, so a listener may add or remove listeners
  // while being called. One removed partway still gets the current change, but not the next.
  for (const PointerChangeEvent& e : changes)
    for (const auto& [id, listener] : std::map<int, PointerListener>(pointerListeners_)) listener(e);

  // On a touch screen the first finger moves the pointer axes, as a phone's only pointer does.
  const Vec2 moved = touchScreen_ && !touches_.empty() ? touches_.front().deltaPosition : mouseDelta_;
  // Runs after latching, because keyTarget reads the pressed edges, and after the listeners, so a
  // key or mouse feed moving now gets a newer stamp than an on-screen value they just set.
  for (Axis& a : axes_) {
    advanceKeyFeed(a, seconds);
    const float scale = a.setup.mouseScale;
    switch (a.setup.mouse) {
      case MouseSource::None: break;
      case MouseSource::MoveX: setFeed(a, AxisFeedKind::Mouse, moved.x * scale); break;
      case MouseSource::MoveY: setFeed(a, AxisFeedKind::Mouse, -moved.y * scale); break;  // up is +
      case MouseSource::Scroll: setFeed(a, AxisFeedKind::Mouse, scroll_ * scale); break;
    }
  }
  // Tilt goes last, so a tilt that counts as moving wins over the other feeds this frame. The axis
  // is looked up by name each time, and a feed whose axis does not exist is passed over.
  for (const auto& [owner, feed] : tiltFeeds_)
    if (Axis* a = findAxis(feed.axis)) setFeed(*a, AxisFeedKind::Tilt, tiltValue(feed));
}

}  // namespace ravo
